// The layouts of the options dialogs' templates: the older options dialog (8011), the options
// sheet's frame dialog (338) and its four pages (341 general, 339 dimensioning, 340 feature
// editing, 334 advanced settings). The resource library declares the ids; the layouts are
// registered on the first use of a dialog.
#pragma once

/// Registers each layout that is not registered yet.
void RegisterOptionsDialogTemplates();
