// The host's own part file (".zqtprt"): a part document with its whole history, written as
// text and read back into a part whose rebuild makes the same solids.
//
// The format, version 1. UTF-8 text of lines ended by '\n'; each line is a keyword and its
// values, separated by single spaces. Values are
//   numbers   decimal, written with 17 significant digits so that every double reads back
//             exactly; a value that is not a finite number where one is due is refused;
//   integers  and flags (0 or 1), in the range each field allows;
//   texts     a quote followed by the UTF-8 bytes, every byte outside printable ASCII and every
//             space, quote and percent sign written as %XX ("'Front%20Plane", "'" for empty);
//   features  "#N", the feature at position N (from 0) in the history, which must come before
//             the feature naming it; "-" for none;
//   entities  "face X Y Z", "edge X Y Z" or "vertex X Y Z": a point on the face, edge or
//             vertex, which the reader finds again among the solids the features before the
//             one naming it make (the face through the point, the edge or vertex within 1e-6 m
//             of it); "none" for none.
// The file:
//   zqtprt-part 1
//   unit SYMBOL                           the length unit a STEP export uses ("m", "mm", ...)
//   history COUNT rollback R freeze F     R: -1 or the first rolled-back position; F: frozen count
//   COUNT feature records
//   end-of-part
// A feature record:
//   feature KIND TEXT                     its kind (below) and its name
//   state SUPPRESSED HIDDEN FAILED        flags; FAILED: it did not rebuild when it was saved
//   ... the lines of its kind ...
//   suppressed-subs COUNT TEXT...         the sub-features it holds that are suppressed, when any
//   end-feature
// Kinds and their lines (in this order):
//   system-plane, origin                  the four system features, first and in that order
//   plane      origin P, x-direction V, normal V, and for a plane made on references
//              "references 3" then per reference "reference CONSTRAINT VALUE REF"
//   axis       ends P P, parents COUNT FEATURES..., and for an axis that keeps what it was made
//              on "references COUNT" then per reference "reference REF"
//              A REF is a selection type and what it names: "0 -" (none), "1 ENTITY", "2 ENTITY",
//              "3 ENTITY" (edge, face, vertex), "4 FEATURE" (a plane), "5 FEATURE" (an axis),
//              "10 FEATURE ID" or "11 FEATURE ID" (a sketch's segment or point by its id)
//   sketch     the sketch lines: frame P V V V SPATIAL; support (plane FEATURE | on-face ENTITY |
//              none); join-tolerance T REPAIR; points COUNT then "point ID P" lines; segments
//              COUNT then per segment "segment ID KIND CONSTRUCTION START END CENTRE DIRECTION",
//              "curve TYPE VALUES..." (line, arc, circle, ellipse, elliptic-arc, spline,
//              interpolated, parabola, their points, vectors and numbers as the kernel's sketch
//              curves hold them), "through COUNT IDS...", "spline-points COUNT P..."; relations
//              COUNT then "relation TEXT COUNT ITEMS..." (pID or sID); dimensions COUNT then
//              "dimension KIND SCHEME VALUE P COUNT ITEMS..."; next-id N. A segment's KIND: 0
//              line, 1 arc, 2 circle, 3 ellipse, 4 elliptic arc, 5 spline, 6 parabola; START,
//              END and CENTRE are point ids (-1 for none); a dimension's KIND: 0 measured, 1
//              horizontal, 2 vertical. Points and segments keep their ids, which a revolve's
//              axis names.
//   imported-body                         shape BLOCK: the solid
//   imported-piece                        shape BLOCK (what it adds) and shape BLOCK (what it
//                                         takes away), either "shape none"
//   extrusion  kind base|boss|cut, sketch FEATURE, options ONE-DIRECTION FLIP-SIDE REVERSE MERGE,
//              direction1 and direction2 END DEPTH DRAFT OUTWARD ANGLE, start CONDITION OFFSET
//              FLIP, then bounds start, end1 and end2: "bound none", "bound plane P V TEXT",
//              "bound face ENTITY TEXT" or "bound vertex P TEXT", then "scope FEATURE-SCOPE
//              AUTO-SELECT COUNT" and per chosen body "entity ENTITY" (a face of it); a plane
//              bound may end in the FEATURE of its plane
//   revolve    kind boss|cut, sketch FEATURE, axis TYPE FEATURE SEGMENT, axis-edge ENTITY,
//              values TYPE REVERSE ANGLE1 ANGLE2 MERGE SCOPE AUTO-SELECT
//   hole       values GENERIC STANDARD FASTENER TEXT END REVERSE and 14 numbers, direction V,
//              placement ENTITY, thread TEXT|none, for a thread "thread-values THREAD-VALUES" and
//              (when it has one) "thread-start ENTITY", its start face found on the part after the
//              hole, then "sub-sketch TEXT" and the sketch lines
//   fillet     values TYPE OPTIONS OVERFLOW RADIUS MULTIPLE, items COUNT then "item RADIUS
//              ENTITY" and "control-radii COUNT R...", vertex-radii COUNT then "vertex-radius
//              RADIUS ENTITY"
//   chamfer    values TYPE EQUAL FLIP KEEP PROPAGATE DISTANCE ANGLE OTHER V1 V2 V3, then edges,
//              faces and vertices, each COUNT then "entity ENTITY" lines
//   draft      values ANGLE REVERSE PROPAGATION, neutral ENTITY, faces COUNT then "entity ENTITY"; a
//              parting-line draft has "parting-lines COUNT" and its edges in place of the faces,
//              its neutral ENTITY being the face of its direction of pull
//   shell      values THICKNESS OUTWARD, removed COUNT then "entity ENTITY"
//   linear-pattern, circular-pattern, mirror-pattern, sketch-pattern
//              seeds COUNT FEATURES..., then: linear "direction FEATURE P V ENTITY" twice (the
//              second "direction none" for one direction; ENTITY the edge selected or none),
//              values COUNT1 COUNT2 SPACING1 SPACING2 REVERSE1 REVERSE2 GEOMETRY VARY-SKETCH
//              SEED-ONLY, skipped COUNT N...; circular "direction FEATURE P V ENTITY", values
//              COUNT SPACING REVERSE GEOMETRY EQUAL-SPACING VARY-SKETCH, skipped COUNT N...;
//              mirror "plane FEATURE P V ENTITY" (the face selected or none), values GEOMETRY;
//              sketch "sketch FEATURE", values CENTROID GEOMETRY
//   marker     type TEXT: a feature without geometry
//   cosmetic-thread  values THREAD-VALUES, edge ENTITY (the edge threaded), start-face ENTITY|none;
//              THREAD-VALUES are APPLY DIAMETER-TYPE END CLASS ALL-CONFIGURATIONS DIAMETER LENGTH
//              STANDARD SIZE CALLOUT (the last three TEXT)
//   rib        sketch FEATURE, values TWO-SIDED REVERSE-SIDE THICKNESS REFERENCE-EDGE FLIP DRAFTED
//              DRAFT-OUTWARD DRAFT-ANGLE NORMAL-TO-SKETCH
//   delete-face  option OPTION (0 to 2), faces COUNT then "entity ENTITY"
//   sweep      profile FEATURE, path FEATURE (two sketches), values CUT TWIST MERGE PROPAGATE
//              ALIGNMENT KEEP-TANGENCY SMOOTHING START-MATCHING END-MATCHING PATH-ALIGNMENT
//              TWIST-ANGLE
//   loft       profiles COUNT FEATURES... (two sketches at least), values CLOSED MERGE RULED
//              KEEP-TANGENCY START-MATCHING END-MATCHING
//   surface    shape BLOCK: the faces of the surface feature (a shell, a face, ...)
//   thicken    kind boss|cut, surface FEATURE (a surface), values THICKNESS SIDE FILL MERGE SCOPE
//              AUTO-SELECT
//   sheet-metal  values THICKNESS BEND-RADIUS K-FACTOR GAP RELIEFS RELIEF-RATIO KEEP-BODY, fixed
//              ENTITY|none
//   conversion-step  type TEXT (FlattenBends or ProcessBends), sheet-metal FEATURE, subs COUNT then
//              per sub-feature "sub-sketch TEXT" and the sketch lines, or "sub-bend TEXT", "values
//              RADIUS ANGLE DIRECTION ORDER" and sides COUNT then "entity ENTITY"; a step goes with
//              the sheet-metal feature it names, and is deleted with it
//   base-flange  sketch FEATURE, sheet-metal FEATURE, values THICKNESS REVERSE RADIUS DEPTH1 DEPTH2
//              FLIP END1 END2 DIRECTION
//   sheet-metal-feature  an edge flange, hem, miter flange or sketched bend: type TEXT TEXT (its type
//              name and default base name), sheet-metal FEATURE, sketch FEATURE (or "-" for a hem),
//              entities COUNT then "entity ENTITY", values COUNT then "value TEXT NUMBER" (the
//              values of the call that made it, by name)
// A shape BLOCK: "shape BYTES CHECKSUM" (the FNV-1a 64-bit hash of the bytes, 16 hex digits),
// the kernel's binary shape format in base64 on lines of at most 76 characters, "end-shape".
//
// Sub-features are held for holes (their placement sketch and thread) and conversion steps only.
// Planes, axes, sketches, markers, cosmetic threads, surfaces, sheet-metal features and conversion
// steps change no solid: the reader adds them without running them, and the rebuild at the end
// runs everything.
// The cosmetic-thread kind and the kinds from rib on came after the first files of version 1
// (which kept a cosmetic thread as a marker of its type); those files open as before.
//
// Writing refuses a part holding a kind the format does not cover (naming it), a definition
// that names a feature not before it, and any part that would not read back into the same
// history and solids: the text is read back into a scratch part and compared before it is
// written, through a temporary file in the target's folder renamed over it. Reading checks
// every value and the file as a whole (at most kMaxPartFileBytes, a regular file) and builds
// the part apart from the host; the first problem ends it with the line it stands on, and no
// part comes out.
#pragma once

#include "platform/host/detail/PartModel.h"
#include "platform/kernel/Result.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace hoststandin::detail {

inline constexpr const wchar_t* kPartFileExtension = L".zqtprt";
/// The largest part file read.
inline constexpr std::uintmax_t kMaxPartFileBytes = 256u * 1024u * 1024u;

/// Whether a path (Windows or POSIX) ends in the part file extension, in any case.
bool IsPartFilePath(const std::wstring& path);

/// The part file text of a part; an error naming the first feature the format cannot hold.
kernel::Result<std::string> PartFileText(const PartModel& part);

/// The part a part file text describes, rebuilt, titled title and not yet in any application.
kernel::Result<std::shared_ptr<PartModel>> PartFromText(std::shared_ptr<HostState> state, const std::string& text,
                                                        std::wstring title);

/// Writes the part file of part to path, checked first to read back into the same part.
kernel::Status WritePartFile(const PartModel& part, const std::filesystem::path& path);

/// Reads a part file; the part is titled by the file's name.
kernel::Result<std::shared_ptr<PartModel>> ReadPartFile(std::shared_ptr<HostState> state,
                                                        const std::filesystem::path& path);

}  // namespace hoststandin::detail
