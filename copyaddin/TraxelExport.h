// The mark of what the copy add-in's library exports: its start-up, command and automation
// entries, found by name (C linkage).
#pragma once

#define TRAXEL_EXPORT __attribute__((visibility("default")))
