// The part file: the writer of a part's history as text, the reader that checks every value
// and builds a part from it, and the checked, atomic file write.
#include "platform/host/detail/PartFile.h"

#include "platform/host/HostConstants.h"
#include "platform/host/detail/BlendFeatures.h"
#include "platform/host/detail/BodyFeatures.h"
#include "platform/host/detail/CosmeticThreadFeature.h"
#include "platform/host/detail/DraftShellFeatures.h"
#include "platform/host/detail/FaceMoveFeatures.h"
#include "platform/host/detail/Entities.h"
#include "platform/host/detail/Extrusion.h"
#include "platform/host/detail/FeatureData.h"
#include "platform/host/detail/HoleWizardFeature.h"
#include "platform/host/detail/PatternFeatures.h"
#include "platform/host/detail/ReferenceGeometry.h"
#include "platform/host/detail/RevolveFeature.h"
#include "platform/host/detail/RibFeature.h"
#include "platform/host/detail/SheetMetalFeatures.h"
#include "platform/host/detail/Sketch.h"
#include "platform/host/detail/SweepLoftFeatures.h"
#include "platform/kernel/BinaryShapes.h"
#include "platform/kernel/FileReplace.h"
#include "platform/kernel/Measure.h"
#include "platform/kernel/StepIO.h"
#include "platform/kernel/Topology.h"
#include "platform/windows/TextConversion.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>
#include <string_view>
#include <sys/stat.h>
#include <typeinfo>
#include <unistd.h>
#include <cwctype>

namespace hoststandin::detail {

namespace {

// Turns a part's feature history into line-based text and back, and stores that text on disk.
// PartFileWriter walks the features in order and throws WriteRefusal at what the format has no
// form for. PartFileReader cuts the text into Rows, replays the features one after another into a
// new PartModel and throws ReadProblem at the first mismatch. Keywords and value order are fixed
// by both classes, so they must change together. The functions at the end turn the exceptions into
// kernel results, and WritePartFile reads its own text back and compares the two parts before it
// replaces the file.
constexpr const char* kMagic = "zqtprt-part";
// The reader accepts exactly this number, so raising it shuts out files written before. A line
// added without raising it must be optional in the reader, which looks for such lines with
// NextLineIs.
constexpr int kVersion = 1;
/// The longest base64 line written.
constexpr std::size_t kBase64Line = 76;

std::string Utf8(const std::wstring& text) { return winplatform::WideToUtf8(text); }

// The 64-bit FNV-1a hash, used as the checksum of shape data. Writer and reader both call it on
// the raw bytes, not on the base64 text, so the line breaks in the file do not enter into it.
std::uint64_t Fnv1a(const std::string& bytes) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    // The loop variable must be unsigned. A plain char of 0x80 or more could be negative, and its
    // sign extension would flip the upper bits of the hash.
    for (unsigned char c : bytes) {
        hash ^= c;
        // The product wraps modulo 2 to the 64th, which is part of the algorithm and well defined
        // for an unsigned type.
        hash *= 0x100000001b3ull;
    }
    return hash;
}

// Gives sixteen lower-case digits with leading zeros, so 255 becomes 00000000000000ff. The reader
// compares checksums as text, so width and case must stay fixed. The buffer holds the digits and
// the closing null.
std::string Hex64(std::uint64_t value) {
    char buffer[17];
    std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(value));
    return buffer;
}

// The index of a character is its six-bit value. Base64Value is the inverse and must agree with
// this order.
constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Packs three bytes into 24 bits and writes them as four characters of six bits. The bytes of
// "Man", 77, 97 and 110, give the values 19, 22, 5 and 46, which is "TWFu".
std::string Base64(const std::string& bytes) {
    std::string out;
    // Rounds up to whole groups of four: four bytes need (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    // The test adds to i and does not subtract from the size, because the unsigned size would wrap
    // for an input of fewer than two bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                           static_cast<unsigned char>(bytes[i + 2]);
        out += kBase64Alphabet[(v >> 18) & 63];
        out += kBase64Alphabet[(v >> 12) & 63];
        out += kBase64Alphabet[(v >> 6) & 63];
        out += kBase64Alphabet[v & 63];
    }
    // One or two bytes are left over, and the group is filled up with "=". "M" becomes "TQ==" and
    // "Ma" becomes "TWE=", so the length stays a multiple of four as FromBase64 demands.
    if (i < bytes.size()) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += kBase64Alphabet[(v >> 18) & 63];
        out += kBase64Alphabet[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? kBase64Alphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// Gives -1 for a character outside the alphabet, and that includes "=". FromBase64 must therefore
// deal with padding before it asks here.
int Base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

/// The bytes of base64 text; false for text that is not base64.
bool FromBase64(const std::string& text, std::string& bytes) {
    // Padding makes the length a multiple of four, so any other length means that characters were
    // lost or added. Empty text passes and gives no bytes.
    if (text.size() % 4 != 0) return false;
    bytes.clear();
    bytes.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int v[4];
        int padding = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = text[i + static_cast<std::size_t>(k)];
            // Padding may stand in the third and fourth place of the last group. Elsewhere "="
            // falls through to Base64Value and is refused there.
            if (c == '=' && last && k >= 2) {
                v[k] = 0;
                ++padding;
                continue;
            }
            // A character after a "=" within the group is refused, so "TQ=A" does not decode.
            if (padding > 0) return false;
            v[k] = Base64Value(c);
            if (v[k] < 0) return false;
        }
        // Joins the four values to 24 bits, the first one highest, which undoes the shifts in
        // Base64.
        const unsigned value = (static_cast<unsigned>(v[0]) << 18) | (static_cast<unsigned>(v[1]) << 12) |
                               (static_cast<unsigned>(v[2]) << 6) | static_cast<unsigned>(v[3]);
        bytes += static_cast<char>((value >> 16) & 0xff);
        // The number of "=" tells how many bytes the group lacks: with two of them one byte is
        // kept, with one of them two.
        if (padding < 2) bytes += static_cast<char>((value >> 8) & 0xff);
        if (padding < 1) bytes += static_cast<char>(value & 0xff);
    }
    return true;
}

// These words open the entity references in the file and are matched by PartFileReader::Entity.
// Other shape types give null, which the writer turns into a refusal.
const char* EntityKindName(kernel::ShapeType type) {
    switch (type) {
        case kernel::ShapeType::Face: return "face";
        case kernel::ShapeType::Edge: return "edge";
        case kernel::ShapeType::Vertex: return "vertex";
        default: return nullptr;
    }
}

/// What the writer cannot do, with the feature it stands on.
struct WriteRefusal {
    // The struct does not derive from std::exception, so PartFileText catches it on its own and
    // reports an invalid argument, where other exceptions become a kernel failure.
    std::string message;
};

// ---- writing ------------------------------------------------------------------------------------

class PartFileWriter {
public:
    // Notes the place of each top-level feature in the history, since the file names features by
    // that number. Sub-features get no number. The part is held by reference and must outlive the
    // writer, with its history unchanged in the meantime.
    explicit PartFileWriter(const PartModel& part) : m_part(part) {
        for (std::size_t i = 0; i < part.features.size(); ++i) m_positions[part.features[i].p] = static_cast<int>(i);
    }

    // Writes the header lines, then one record for each feature in history order, then a closing
    // line. The text exists in memory until it is complete, so a refusal halfway leaves nothing
    // half-written behind.
    std::string Write() {
        m_out << kMagic << ' ' << kVersion << '\n';
        m_out << "unit " << kernel::stepUnitSymbol(m_part.fileUnit) << '\n';
        // The number of features comes first because the reader checks the rollback and freeze
        // positions against it.
        m_out << "history " << m_part.features.size() << " rollback " << m_part.rollbackPosition << " freeze "
              << m_part.freezePosition << '\n';
        for (std::size_t i = 0; i < m_part.features.size(); ++i) {
            // FeatureRef and the checks below compare against this position, so it must be set
            // before the record is written.
            m_current = static_cast<int>(i);
            WriteFeature(*m_part.features[i]);
        }
        // The closing line lets the reader tell a complete file from one that was cut off between
        // two features.
        m_out << "end-of-part\n";
        return m_out.str();
    }

private:
    // Being noreturn lets functions that return a value, such as GeometryRef, end a branch with a
    // refusal. The message names the feature and its type, so that the user can find what stands
    // in the way of saving.
    [[noreturn]] void Refuse(const HostFeature& feature, const std::string& why) const {
        throw WriteRefusal{"feature " + Utf8(feature.Name()) + " (" + Utf8(feature.Definition().TypeName()) + ") " + why};
    }

    // Seventeen significant digits bring a double back to exactly the same value, so 0.1 is
    // written as 0.10000000000000001. The longest result, such as -1.7976931348623157e+308, has 24
    // characters and fits the buffer. An infinity or NaN would come out as a word that Row::Number
    // refuses.
    static std::string Number(double value) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.17g", value);
        return buffer;
    }
    // Writes a text as a single token: a leading quote, then the UTF-8 bytes with spaces, quotes,
    // percent signs, control and non-ASCII bytes escaped. "Boss 1" becomes 'Boss%201. Without the
    // escapes Row would split a name at its spaces. An empty text is a lone quote and so still
    // counts as a value.
    static std::string Text(const std::wstring& text) {
        std::string out = "'";
        // The loop runs over bytes, so a letter outside ASCII takes several escapes: é becomes
        // %C3%A9. Row::Text puts the bytes together before it decodes them.
        for (unsigned char c : Utf8(text)) {
            if (c > 0x20 && c < 0x7f && c != '%' && c != '\'' && c != '"') {
                out += static_cast<char>(c);
            } else {
                // Holds the percent sign, two hexadecimal digits and the closing null.
                char buffer[4];
                std::snprintf(buffer, sizeof buffer, "%%%02X", c);
                out += buffer;
            }
        }
        return out;
    }
    static std::string P(const kernel::Point& p) { return Number(p.x) + ' ' + Number(p.y) + ' ' + Number(p.z); }
    static std::string V(const kernel::Vector& v) { return Number(v.x) + ' ' + Number(v.y) + ' ' + Number(v.z); }
    static const char* Flag(bool value) { return value ? "1" : "0"; }

    // Names a feature by its place in the history, as in "#4", or writes "-" for none. The
    // writer's "by" is the feature that holds the reference and appears in the refusal.
    std::string FeatureRef(const HostFeature* referenced, const HostFeature& by) const {
        if (referenced == nullptr) return "-";
        const auto found = m_positions.find(referenced);
        // The reader has built just the features before the current one, so a reference to the
        // feature itself or to a later one could not be resolved. Feature 5 may name #4 but not
        // #5. Sub-features are not in the map and are refused here too.
        if (found == m_positions.end() || found->second >= m_current)
            Refuse(by, "refers to " + Utf8(referenced->Name()) + ", which is not a feature before it in the history");
        return "#" + std::to_string(found->second);
    }

    /// The entity as found now among the solids before the feature that uses it, a point of it.
    std::string Entity(const EntityReference& reference, const HostFeature& by) const {
        // Where an entity may be missing, the reader passes optional and gets an empty reference
        // back for this word.
        if (reference.shape.isNull()) return "none";
        const char* kind = EntityKindName(reference.shape.type());
        if (kind == nullptr) Refuse(by, "refers to an entity that is no face, edge or vertex");
        kernel::Point point = reference.point;
        // The reader looks an entity up among the solids as they stand when it reaches this
        // feature. The point must therefore lie on the solids before the feature, not on those of
        // the finished part, where later features may have moved or removed the face.
        const std::vector<kernel::Shape> before = m_part.SolidsBefore(&by);
        if (!before.empty()) {
            // When the reference no longer resolves, the stored point is written as it is.
            auto found = reference.Resolve(before);
            if (found) {
                auto fresh = EntityReference::Of(*found);
                if (fresh) point = fresh->point;
            }
        }
        // A kind and a point are the whole identity of an entity in the file, for example "face 0
        // 0 0.01". No index or name of the kernel is kept.
        return std::string(kind) + ' ' + P(point);
    }
    // For shapes held without a reference point, such as a sketch's support face. A point is taken
    // from the shape first, and Entity then writes it like any other reference.
    std::string EntityOfShape(const kernel::Shape& shape, const HostFeature& by) const {
        if (shape.isNull()) return "none";
        auto reference = EntityReference::Of(shape);
        if (!reference) Refuse(by, "refers to an entity without a point: " + reference.error().message);
        return Entity(*reference, by);
    }

    /// A reference of a plane or axis: its selection type and what it names.
    std::string GeometryRef(const GeometryReference& reference, const HostFeature& by) const {
        // The type number opens the reference, and ReadGeometryReference switches on it to know
        // what follows. A sketch item, for instance, is followed by the feature and the item's id.
        const std::string type = std::to_string(reference.type);
        switch (reference.type) {
            case hostapi::kSelectNothing: return type + " -";
            case hostapi::kSelectFace:
            case hostapi::kSelectEdge:
            case hostapi::kSelectVertex: return type + ' ' + Entity(EntityReference{reference.shape, reference.point}, by);
            case hostapi::kSelectReferencePlane:
            case hostapi::kSelectReferenceAxis: return type + ' ' + FeatureRef(reference.feature, by);
            case hostapi::kSelectSketchPoint:
            case hostapi::kSelectSketchSegment:
                return type + ' ' + FeatureRef(reference.feature, by) + ' ' + std::to_string(reference.item);
            default: Refuse(by, "refers to an entity of selection type " + type);
        }
    }

    // Writes a shape as a header line with byte count and checksum, the base64 text in short
    // lines, and a closing line. A null shape is the single line "shape none", which has no
    // closing line.
    void Shape(const kernel::Shape& shape, const HostFeature& by) {
        if (shape.isNull()) {
            m_out << "shape none\n";
            return;
        }
        auto bytes = kernel::binaryShapeBytes({shape});
        if (!bytes) Refuse(by, "holds a shape that cannot be written: " + bytes.error().message);
        // The count is of raw bytes, not of base64 characters. The reader uses it both to limit
        // what it collects and to check the decoded length.
        m_out << "shape " << bytes->size() << ' ' << Hex64(Fnv1a(*bytes)) << '\n';
        const std::string text = Base64(*bytes);
        // A hundred bytes make 136 characters, written as one line of 76 and one of 60. The reader
        // refuses a longer line, so the two must keep using the same constant.
        for (std::size_t i = 0; i < text.size(); i += kBase64Line) m_out << text.substr(i, kBase64Line) << '\n';
        m_out << "end-shape\n";
    }

    // Picks the keyword first, then writes name and state, then the lines that belong to the
    // definition, and last the suppressed sub-features. Refusals about the kind come before any
    // output of the record.
    void WriteFeature(const HostFeature& feature) {
        const FeatureDefinition& definition = feature.Definition();
        // The keyword is chosen by the exact dynamic type. A derived definition that is not listed
        // is thereby refused, where a dynamic_cast would save it as its base and lose what it
        // adds. A new feature type needs a branch here, one below for its values and one in
        // ReadFeature.
        const std::type_info& type = typeid(definition);
        const char* kind = nullptr;
        if (type == typeid(ReferencePlaneDefinition))
            kind = definition.IsSystem() ? "system-plane" : "plane";
        else if (type == typeid(OriginDefinition))
            kind = "origin";
        else if (type == typeid(ReferenceAxisDefinition))
            kind = "axis";
        else if (type == typeid(SketchDefinition))
            kind = "sketch";
        else if (type == typeid(ImportedBodyDefinition))
            kind = "imported-body";
        else if (type == typeid(ImportedPieceDefinition))
            kind = "imported-piece";
        else if (type == typeid(ExtrusionDefinition))
            kind = "extrusion";
        else if (type == typeid(RevolveDefinition))
            kind = "revolve";
        else if (type == typeid(HoleWizardDefinition))
            kind = "hole";
        else if (type == typeid(SimpleHoleDefinition))
            kind = "simple-hole";
        else if (type == typeid(FilletDefinition))
            kind = "fillet";
        else if (type == typeid(ChamferDefinition))
            kind = "chamfer";
        else if (type == typeid(DraftDefinition))
            kind = "draft";
        else if (type == typeid(ShellDefinition))
            kind = "shell";
        else if (type == typeid(LinearPatternDefinition))
            kind = "linear-pattern";
        else if (type == typeid(CircularPatternDefinition))
            kind = "circular-pattern";
        else if (type == typeid(MirrorPatternDefinition))
            kind = "mirror-pattern";
        else if (type == typeid(SketchPatternDefinition))
            kind = "sketch-pattern";
        else if (type == typeid(MarkerDefinition) || type == typeid(CosmeticThreadDefinition))
            kind = "marker";
        else if (type == typeid(RibDefinition))
            kind = "rib";
        else if (type == typeid(DeleteFaceDefinition))
            kind = "delete-face";
        else if (type == typeid(SweepDefinition))
            kind = "sweep";
        else if (type == typeid(LoftDefinition))
            kind = "loft";
        else if (type == typeid(SurfaceBodyDefinition))
            kind = "surface";
        else if (type == typeid(ThickenDefinition))
            kind = "thicken";
        else if (type == typeid(SheetMetalDefinition))
            kind = "sheet-metal";
        else if (type == typeid(ConversionStepDefinition))
            kind = "conversion-step";
        else if (type == typeid(BaseFlangeDefinition))
            kind = "base-flange";
        else if (type == typeid(RecordedSheetMetalDefinition))
            kind = "sheet-metal-feature";
        else if (type == typeid(MoveFaceDefinition))
            kind = "move-face";
        else if (type == typeid(OffsetSurfaceDefinition))
            kind = "offset-surface";
        if (kind == nullptr) Refuse(feature, "is of a kind the part file cannot hold yet");
        // The records of these three kinds have lines for their sub-features. For other kinds the
        // sub-features would vanish without notice, so the part is refused instead.
        if (type != typeid(HoleWizardDefinition) && type != typeid(SimpleHoleDefinition) &&
            type != typeid(ConversionStepDefinition) &&
            !feature.subFeatures.empty())
            Refuse(feature, "has sub-features, which the part file holds only for holes and sheet-metal conversions");

        m_out << "feature " << kind << ' ' << Text(feature.Name()) << '\n';
        // The third flag says that the feature is in error now. The reader then adds it without
        // running it, and does not object when it fails in the final rebuild.
        m_out << "state " << Flag(feature.suppressed) << ' ' << Flag(feature.hidden) << ' '
              << Flag(feature.errorCode != hostapi::kFeatureOk) << '\n';
        // A system plane gets name and state and no geometry, because the reader takes the plane
        // from the newly created part.
        if (const auto* plane = dynamic_cast<const ReferencePlaneDefinition*>(&definition); plane && !plane->IsSystem()) {
            m_out << "origin " << P(plane->Origin()) << '\n';
            m_out << "x-direction " << V(plane->XDirection()) << '\n';
            m_out << "normal " << V(plane->Normal()) << '\n';
            // A plane without references has no such line, and the reader asks with NextLineIs
            // whether one follows. The count is written even so, since the reader insists on
            // three.
            if (!plane->References().empty()) {
                m_out << "references " << plane->References().size() << '\n';
                for (const PlaneReference& reference : plane->References())
                    m_out << "reference " << reference.constraint << ' ' << Number(reference.value) << ' '
                          << GeometryRef(reference.entity, feature) << '\n';
            }
        } else if (const auto* axis = dynamic_cast<const ReferenceAxisDefinition*>(&definition)) {
            m_out << "ends " << P(axis->First()) << ' ' << P(axis->Second()) << '\n';
            // The parents stand on the line of their count. The reader demands that they are
            // sketches.
            m_out << "parents " << axis->Parents().size();
            for (const auto& parent : axis->Parents()) m_out << ' ' << FeatureRef(parent, feature);
            m_out << '\n';
            if (!axis->References().empty()) {
                m_out << "references " << axis->References().size() << '\n';
                for (const GeometryReference& reference : axis->References())
                    m_out << "reference " << GeometryRef(reference, feature) << '\n';
            }
        } else if (const auto* sketch = dynamic_cast<const SketchDefinition*>(&definition)) {
            WriteSketch(*sketch, feature);
        } else if (const auto* body = dynamic_cast<const ImportedBodyDefinition*>(&definition)) {
            Shape(body->Solid(), feature);
        } else if (const auto* piece = dynamic_cast<const ImportedPieceDefinition*>(&definition)) {
            // Added comes before removed. Either may be null, and is then written as "shape none",
            // so the reader finds two shape records in any case.
            Shape(piece->Added(), feature);
            Shape(piece->Removed(), feature);
        } else if (const auto* extrusion = dynamic_cast<const ExtrusionDefinition*>(&definition)) {
            WriteExtrusion(*extrusion, feature);
        } else if (const auto* revolve = dynamic_cast<const RevolveDefinition*>(&definition)) {
            m_out << "kind " << (revolve->Kind() == RevolveKind::Boss ? "boss" : "cut") << '\n';
            m_out << "sketch " << FeatureRef(revolve->ProfileSketch(), feature) << '\n';
            const RevolveAxis& axisLine = revolve->Axis();
            // Both forms of axis are written at once: the sketch with its segment here and the
            // edge on the next line, with "-" or "none" for the one not in use. The type decides
            // which of them the reader demands.
            m_out << "axis " << axisLine.type << ' ' << FeatureRef(axisLine.sketch, feature) << ' ' << axisLine.segment
                  << '\n';
            m_out << "axis-edge " << Entity(axisLine.edge, feature) << '\n';
            const RevolveArguments& a = revolve->Arguments();
            m_out << "values " << a.type << ' ' << Flag(a.reverse) << ' ' << Number(a.firstAngle) << ' '
                  << Number(a.secondAngle) << ' ' << Flag(a.merge) << ' ' << Flag(a.featureScope) << ' '
                  << Flag(a.autoSelect) << '\n';
            WriteScopeBodies(a.scopeBodies, feature);
        } else if (const auto* hole = dynamic_cast<const HoleWizardDefinition*>(&definition)) {
            WriteHole(*hole, feature);
        } else if (const auto* fillet = dynamic_cast<const FilletDefinition*>(&definition)) {
            const FilletArguments& a = fillet->Arguments();
            m_out << "values " << a.type << ' ' << a.options << ' ' << a.overflow << ' ' << Number(a.radius) << ' '
                  << Flag(a.multiple) << '\n';
            // An item takes two lines, its radius with its entity and then its control radii. The
            // second is written even when there are none, as "control-radii 0", because the reader
            // expects it.
            m_out << "items " << fillet->Items().size() << '\n';
            for (const FilletItem& item : fillet->Items()) {
                m_out << "item " << Number(item.radius) << ' ' << Entity(item.entity, feature) << '\n';
                m_out << "control-radii " << item.controlRadii.size();
                for (double r : item.controlRadii) m_out << ' ' << Number(r);
                m_out << '\n';
            }
            m_out << "vertex-radii " << fillet->VertexRadii().size() << '\n';
            for (const VertexRadius& vertex : fillet->VertexRadii())
                m_out << "vertex-radius " << Number(vertex.radius) << ' ' << Entity(vertex.vertex, feature) << '\n';
        } else if (const auto* chamfer = dynamic_cast<const ChamferDefinition*>(&definition)) {
            const ChamferArguments& a = chamfer->Arguments();
            m_out << "values " << a.type << ' ' << Flag(a.equalDistance) << ' ' << Flag(a.flip) << ' ' << Flag(a.keep)
                  << ' ' << Flag(a.propagate) << ' ' << Number(a.distance) << ' ' << Number(a.angle) << ' '
                  << Number(a.otherDistance);
            // No count is written for these distances, so the size of the array is part of the
            // format. The same holds for the triad of a move face and the values of a hole.
            for (double d : a.vertexDistances) m_out << ' ' << Number(d);
            m_out << '\n';
            EntityList("edges", chamfer->Edges(), feature);
            EntityList("faces", chamfer->Faces(), feature);
            EntityList("vertices", chamfer->Vertices(), feature);
        } else if (const auto* draft = dynamic_cast<const DraftDefinition*>(&definition)) {
            const DraftArguments& a = draft->Arguments();
            m_out << "values " << Number(a.angle) << ' ' << Flag(a.reverse) << ' ' << a.propagation << '\n';
            m_out << "neutral " << Entity(draft->Neutral(), feature) << '\n';
            // The keyword tells the reader both that this is a parting-line draft and that the
            // entities are edges and not faces. The flag itself is not written.
            EntityList(a.partingLine ? "parting-lines" : "faces", draft->Faces(), feature);
        } else if (const auto* move = dynamic_cast<const MoveFaceDefinition*>(&definition)) {
            const MoveFaceArguments& a = move->Arguments();
            m_out << "values " << a.moveType << ' ' << Flag(a.reverse) << ' ' << Number(a.angle) << ' '
                  << Number(a.distance);
            for (double value : a.triad) m_out << ' ' << Number(value);
            m_out << '\n';
            const MoveFaceReference& r = move->Reference();
            // Kind, entity and feature stand in fixed places, with "none" and "-" for what is not
            // used. The reader refuses a reference that fills a place its kind does not need.
            m_out << "reference " << r.kind << ' ' << (r.entity ? Entity(*r.entity, feature) : std::string("none")) << ' '
                  << FeatureRef(r.feature, feature) << '\n';
            EntityList("faces", move->Faces(), feature);
        } else if (const auto* offset = dynamic_cast<const OffsetSurfaceDefinition*>(&definition)) {
            m_out << "values " << Number(offset->Arguments().distance) << ' ' << Flag(offset->Arguments().flip) << '\n';
            EntityList("faces", offset->Faces(), feature);
        } else if (const auto* shell = dynamic_cast<const ShellDefinition*>(&definition)) {
            m_out << "values " << Number(shell->Arguments().thickness) << ' ' << Flag(shell->Arguments().outward) << '\n';
            EntityList("removed", shell->Removed(), feature);
        } else if (const auto* pattern = dynamic_cast<const PatternDefinition*>(&definition)) {
            WritePattern(*pattern, feature);
        } else if (const auto* marker = dynamic_cast<const MarkerDefinition*>(&definition)) {
            // The type name is the whole content, and the reader makes a MarkerDefinition from it.
            // A cosmetic thread that stands in the history itself takes this form too, unlike the
            // thread of a hole, which WriteHole stores with its values.
            m_out << "type " << Text(marker->TypeName()) << '\n';
        } else if (const auto* rib = dynamic_cast<const RibDefinition*>(&definition)) {
            const RibValues& v = rib->Values();
            m_out << "sketch " << FeatureRef(rib->ProfileSketch(), feature) << '\n';
            m_out << "values " << Flag(v.twoSided) << ' ' << Flag(v.reverseThicknessSide) << ' ' << Number(v.thickness)
                  << ' ' << v.referenceEdge << ' ' << Flag(v.flipSide) << ' ' << Flag(v.drafted) << ' '
                  << Flag(v.draftOutward) << ' ' << Number(v.draftAngle) << ' ' << Flag(v.normalToSketch) << '\n';
        } else if (const auto* deletion = dynamic_cast<const DeleteFaceDefinition*>(&definition)) {
            m_out << "option " << deletion->Option() << '\n';
            EntityList("faces", deletion->Faces(), feature);
        } else if (const auto* sweep = dynamic_cast<const SweepDefinition*>(&definition)) {
            const SweepValues& v = sweep->Values();
            m_out << "profile " << FeatureRef(sweep->ProfileSketch(), feature) << '\n';
            m_out << "path " << FeatureRef(sweep->PathSketch(), feature);
            // The guide is an extra word at the end of the line when there is one, and the reader
            // finds out with AtEnd. A loft's guide has a line of its own instead.
            if (sweep->GuideSketch() != nullptr) m_out << ' ' << FeatureRef(sweep->GuideSketch(), feature);
            m_out << '\n';
            m_out << "values " << Flag(v.cut) << ' ' << v.twistControl << ' ' << Flag(v.merge) << ' ' << v.propagate
                  << ' ' << v.alignment << ' ' << v.keepTangency << ' ' << v.advancedSmoothing << ' ' << v.startMatching
                  << ' ' << v.endMatching << ' ' << v.pathAlignment << ' ' << Number(v.twistAngle) << '\n';
        } else if (const auto* loft = dynamic_cast<const LoftDefinition*>(&definition)) {
            const auto& profiles = loft->Profiles();
            m_out << "profiles " << profiles.size();
            // The profiles are written in the order of the loft, which the reader keeps.
            for (const CComPtr<HostFeature>& profile : profiles) m_out << ' ' << FeatureRef(profile.p, feature);
            m_out << '\n';
            const LoftValues& v = loft->Values();
            m_out << "values " << Flag(v.closed) << ' ' << Flag(v.merge) << ' ' << Flag(v.ruled) << ' ' << v.keepTangency
                  << ' ' << v.startMatching << ' ' << v.endMatching << '\n';
            if (loft->GuideSketch() != nullptr) m_out << "guide " << FeatureRef(loft->GuideSketch(), feature) << '\n';
        } else if (const auto* surface = dynamic_cast<const SurfaceBodyDefinition*>(&definition)) {
            Shape(surface->Surface(), feature);
        } else if (const auto* thicken = dynamic_cast<const ThickenDefinition*>(&definition)) {
            const ThickenArguments& a = thicken->Arguments();
            // Whether a thicken adds or removes material is derived from its type name here. The
            // reader passes the same choice back as the constructor's flag.
            m_out << "kind " << (thicken->TypeName() == hostapi::kTypeThickenCut ? "cut" : "boss") << '\n';
            m_out << "surface " << FeatureRef(thicken->Surface(), feature) << '\n';
            m_out << "values " << Number(a.thickness) << ' ' << a.side << ' ' << Flag(a.fill) << ' ' << Flag(a.merge)
                  << ' ' << Flag(a.featureScope) << ' ' << Flag(a.autoSelect) << '\n';
            WriteScopeBodies(a.scopeBodies, feature);
        } else if (const auto* sheet = dynamic_cast<const SheetMetalDefinition*>(&definition)) {
            WriteSheetMetal(*sheet, feature);
        } else if (const auto* step = dynamic_cast<const ConversionStepDefinition*>(&definition)) {
            WriteConversionStep(*step, feature);
        } else if (const auto* flange = dynamic_cast<const BaseFlangeDefinition*>(&definition)) {
            const BaseFlangeValues& v = flange->Values();
            m_out << "sketch " << FeatureRef(flange->ProfileSketch(), feature) << '\n';
            m_out << "sheet-metal " << FeatureRef(flange->SheetMetal(), feature) << '\n';
            m_out << "values " << Number(v.thickness) << ' ' << Flag(v.reverse) << ' ' << Number(v.radius) << ' '
                  << Number(v.depth1) << ' ' << Number(v.depth2) << ' ' << Flag(v.flipExtrude) << ' ' << v.endCondition1
                  << ' ' << v.endCondition2 << ' ' << v.direction << '\n';
        } else if (const auto* recorded = dynamic_cast<const RecordedSheetMetalDefinition*>(&definition)) {
            // The base name is stored next to the type because the definition is made from both.
            // The reader refuses an empty base name.
            m_out << "type " << Text(recorded->TypeName()) << ' ' << Text(recorded->DefaultBaseName()) << '\n';
            m_out << "sheet-metal " << FeatureRef(recorded->SheetMetal(), feature) << '\n';
            m_out << "sketch " << FeatureRef(recorded->ProfileSketch(), feature) << '\n';
            EntityList("entities", recorded->Entities(), feature);
            const auto& values = recorded->Values().values;
            m_out << "values " << values.size() << '\n';
            // Values are stored by name, and the reader refuses the same name twice. The name
            // passes through wide text because Text escapes from that form.
            for (const auto& [name, value] : values)
                m_out << "value " << Text(winplatform::Utf8ToWide(name)) << ' ' << Number(value) << '\n';
        }
        // The sub-features the record holds (a hole's placement sketch and thread, a
        // conversion step's sketches and bends) keep their suppression.
        std::vector<std::string> suppressedSubs;
        // A sub-feature owned by another feature is skipped, since its state is not this record's
        // to keep. The reader applies the same ownership test when it looks the name up.
        for (const auto& sub : feature.subFeatures)
            if (sub->owner == &feature && sub->suppressed) suppressedSubs.push_back(Text(sub->Name()));
        // The line is left out when nothing is suppressed, and the reader refuses a count of zero.
        // Most records therefore do not grow by it.
        if (!suppressedSubs.empty()) {
            m_out << "suppressed-subs " << suppressedSubs.size();
            for (const std::string& name : suppressedSubs) m_out << ' ' << name;
            m_out << '\n';
        }
        m_out << "end-feature\n";
    }

    // Writes the sheet's values and its fixed face, and then checks the companions, which are not
    // written.
    void WriteSheetMetal(const SheetMetalDefinition& sheet, const HostFeature& feature) {
        const SheetMetalValues& v = sheet.Values();
        m_out << "values " << Number(v.thickness) << ' ' << Number(v.bendRadius) << ' ' << Number(v.kFactor) << ' '
              << Number(v.gap) << ' ' << v.reliefs << ' ' << Number(v.reliefRatio) << ' ' << v.keepBody << '\n';
        m_out << "fixed " << (v.fixedFace ? Entity(*v.fixedFace, feature) : std::string("none")) << '\n';
        // The companions are the conversion steps that name the feature; the reader makes them
        // companions again from those records.
        for (const HostFeature* companion : sheet.CompanionFeatures()) {
            // A companion of another kind, or a step that names a different sheet-metal feature,
            // could not be restored from the later records, so the part is refused.
            const auto* step = dynamic_cast<const ConversionStepDefinition*>(&companion->Definition());
            if (step == nullptr || step->SheetMetal().p != &feature)
                Refuse(feature, "goes with " + Utf8(companion->Name()) + ", which is no step of its conversion");
        }
    }

    // Writes a step of a conversion together with its own sketches and bends, which have no place
    // in the history and so exist in the file just here.
    void WriteConversionStep(const ConversionStepDefinition& step, const HostFeature& feature) {
        const HostFeature* sheetMetal = step.SheetMetal();
        m_out << "type " << Text(step.TypeName()) << '\n';
        m_out << "sheet-metal " << FeatureRef(sheetMetal, feature) << '\n';
        // The reader adds each step to the companions of the sheet-metal feature it names. A step
        // that is not listed there now would become one by saving and reading, so it is refused.
        bool companion = false;
        if (const auto* sheet = sheetMetal != nullptr ? dynamic_cast<const SheetMetalDefinition*>(&sheetMetal->Definition())
                                                      : nullptr)
            for (const HostFeature* listed : sheet->CompanionFeatures()) companion = companion || listed == &feature;
        if (!companion) Refuse(feature, "is no step of the conversion of " + (sheetMetal ? Utf8(sheetMetal->Name()) : "-"));
        m_out << "subs " << feature.subFeatures.size() << '\n';
        for (const auto& sub : feature.subFeatures) {
            // ReadFeature makes the step the owner of the sub-features it reads, so one that
            // belongs elsewhere would change hands.
            if (sub->owner != &feature) Refuse(feature, "has a sub-feature " + Utf8(sub->Name()) + " it does not own");
            // Sub-features are either sketches or bends. They are written in their order, each
            // under a keyword that tells the reader which kind follows.
            if (const SketchDefinition* sketch = sub->Sketch()) {
                m_out << "sub-sketch " << Text(sub->Name()) << '\n';
                WriteSketch(*sketch, *sub, &feature);
            } else if (const auto* bend = dynamic_cast<const OneBendDefinition*>(&sub->Definition())) {
                const OneBendValues& v = bend->Values();
                m_out << "sub-bend " << Text(sub->Name()) << '\n';
                m_out << "values " << Number(v.radius) << ' ' << Number(v.angle) << ' ' << v.direction << ' ' << v.order
                      << '\n';
                // The sides are looked up among the solids before the step itself, because the
                // bend has no position of its own.
                EntityList("sides", bend->Sides(), feature);
            } else {
                Refuse(feature, "has a sub-feature " + Utf8(sub->Name()) + " the part file cannot hold");
            }
        }
    }

    // A count line and then one line for each entity. The keyword names the role, such as "edges",
    // while the lines below it all begin with "entity".
    void EntityList(const char* name, const std::vector<EntityReference>& references, const HostFeature& feature) {
        m_out << name << ' ' << references.size() << '\n';
        for (const EntityReference& reference : references) m_out << "entity " << Entity(reference, feature) << '\n';
    }

    // Writes a sketch's frame, support, points, segments, relations and dimensions. The order
    // matters to the reader: points come before the segments that use their ids, and both before
    // the relations and dimensions that name them.
    void WriteSketch(const SketchDefinition& sketch, const HostFeature& feature, const HostFeature* solidsOf = nullptr) {
        // A sub-sketch is not in the history, so the solids before it cannot be asked for by its
        // own place. Its owner is passed as solidsOf and stands in for it, both for entities and
        // in refusals.
        const HostFeature& user = solidsOf != nullptr ? *solidsOf : feature;
        const SketchFrame& frame = sketch.Frame();
        m_out << "frame " << P(frame.origin) << ' ' << V(frame.xAxis) << ' ' << V(frame.yAxis) << ' ' << V(frame.normal)
              << ' ' << Flag(frame.spatial) << '\n';
        // A reference plane wins over a face when both are set, and the sketch comes back on the
        // plane.
        if (sketch.ReferencePlane())
            m_out << "support plane " << FeatureRef(sketch.ReferencePlane(), user) << '\n';
        else if (!sketch.ReferenceFace().isNull())
            m_out << "support on-face " << EntityOfShape(sketch.ReferenceFace(), user) << '\n';
        else
            m_out << "support none\n";
        m_out << "join-tolerance " << Number(sketch.JoinTolerance()) << ' ' << Flag(sketch.automaticRepair) << '\n';
        m_out << "points " << sketch.Points().size() << '\n';
        for (const SketchPointData& point : sketch.Points()) m_out << "point " << point.id << ' ' << P(point.position) << '\n';
        m_out << "segments " << sketch.Segments().size() << '\n';
        for (const SketchSegmentData& segment : sketch.Segments()) {
            // The kind is written as the enumerator's number, so new segment kinds must go at the
            // end of the enumeration, and the reader's upper limit must move with them. The three
            // ids name points, and the reader accepts -1 for them as well.
            m_out << "segment " << segment.id << ' ' << static_cast<int>(segment.kind) << ' ' << Flag(segment.construction)
                  << ' ' << segment.start << ' ' << segment.end << ' ' << segment.centre << ' ' << segment.direction << '\n';
            m_out << "curve " << Curve(segment.curve) << '\n';
            // Lists point ids here, while the next list holds the spline's coordinates themselves.
            m_out << "through " << segment.throughPoints.size();
            for (int id : segment.throughPoints) m_out << ' ' << id;
            m_out << '\n';
            m_out << "spline-points " << segment.splinePoints.size();
            for (const kernel::Point& p : segment.splinePoints) m_out << ' ' << P(p);
            m_out << '\n';
        }
        // An item is "p" or "s" followed by its id, for a point or a segment. Two items, point 4
        // and segment 7, give "2 p4 s7". The letter is needed because an id alone does not say
        // which kind it names.
        const auto items = [&](const std::vector<SketchItemRef>& refs) {
            std::string out = std::to_string(refs.size());
            for (const SketchItemRef& item : refs) out += std::string(item.point ? " p" : " s") + std::to_string(item.id);
            return out;
        };
        m_out << "relations " << sketch.relations.size() << '\n';
        for (const SketchRelationData& relation : sketch.relations)
            m_out << "relation " << Text(relation.name) << ' ' << items(relation.items) << '\n';
        m_out << "dimensions " << sketch.dimensions.size() << '\n';
        for (const SketchDimensionData& dimension : sketch.dimensions)
            m_out << "dimension " << static_cast<int>(dimension.kind) << ' ' << dimension.scheme << ' '
                  << Number(dimension.value) << ' ' << P(dimension.placement) << ' ' << items(dimension.items) << '\n';
        // The next free id is stored and not derived from the highest id in use, so ids of deleted
        // items are not given out again after reading.
        m_out << "next-id " << sketch.NextId() << '\n';
    }

    // Writes a curve as its type word and its values, which ReadCurve takes back in the same
    // order. The visitor needs an overload for each alternative of the variant, so a new curve
    // type fails to compile until it is handled here.
    static std::string Curve(const kernel::SketchCurve& curve) {
        struct Visitor {
            std::string operator()(const kernel::LineSegment& c) const { return "line " + P(c.start) + ' ' + P(c.end); }
            std::string operator()(const kernel::ArcSegment& c) const {
                return "arc " + P(c.centre) + ' ' + P(c.start) + ' ' + P(c.end) + ' ' + V(c.normal);
            }
            std::string operator()(const kernel::CircleSegment& c) const {
                return "circle " + P(c.centre) + ' ' + V(c.normal) + ' ' + Number(c.radius);
            }
            std::string operator()(const kernel::EllipseSegment& c) const {
                return "ellipse " + P(c.centre) + ' ' + V(c.normal) + ' ' + V(c.majorDirection) + ' ' +
                       Number(c.majorRadius) + ' ' + Number(c.minorRadius);
            }
            std::string operator()(const kernel::EllipticArcSegment& c) const {
                return "elliptic-arc " + P(c.centre) + ' ' + V(c.normal) + ' ' + V(c.majorDirection) + ' ' +
                       Number(c.majorRadius) + ' ' + Number(c.minorRadius) + ' ' + P(c.start) + ' ' + P(c.end);
            }
            std::string operator()(const kernel::SplineSegment& c) const {
                // A spline has four lists on one line, each after its own count: poles, weights,
                // knots and multiplicities. A curve without weights writes a count of 0, which the
                // reader accepts as well as one weight for each pole.
                std::string out = "spline " + std::to_string(c.degree) + ' ' + Flag(c.periodic) + ' ' +
                                  std::to_string(c.poles.size());
                for (const kernel::Point& p : c.poles) out += ' ' + P(p);
                out += ' ' + std::to_string(c.weights.size());
                for (double w : c.weights) out += ' ' + Number(w);
                out += ' ' + std::to_string(c.knots.size());
                for (double k : c.knots) out += ' ' + Number(k);
                out += ' ' + std::to_string(c.multiplicities.size());
                for (int m : c.multiplicities) out += ' ' + std::to_string(m);
                return out;
            }
            std::string operator()(const kernel::InterpolatedSplineSegment& c) const {
                std::string out = "interpolated " + std::to_string(c.points.size());
                for (const kernel::Point& p : c.points) out += ' ' + P(p);
                return out;
            }
            std::string operator()(const kernel::ParabolaSegment& c) const {
                return "parabola " + P(c.focus) + ' ' + P(c.apex) + ' ' + P(c.start) + ' ' + P(c.end) + ' ' + V(c.normal);
            }
        };
        return std::visit(Visitor{}, curve);
    }

    // Writes what an extrusion starts from or runs up to. The description follows the geometry in
    // each kind but "none", so that the reader can take it in one place.
    std::string Bound(const ExtrusionBound& bound, const HostFeature& feature) const {
        switch (bound.kind) {
            case ExtrusionBound::Kind::None: return "none";
            case ExtrusionBound::Kind::Plane:
                // The plane is stored by its geometry, and its feature follows as an extra word
                // when it still exists. A deleted feature cannot be referred to, but the stored
                // plane still bounds the extrusion.
                return "plane " + P(bound.plane.origin) + ' ' + V(bound.plane.normal) + ' ' + Text(bound.description) +
                       (bound.feature && !bound.feature->deleted ? ' ' + FeatureRef(bound.feature, feature) : "");
            case ExtrusionBound::Kind::Face:
                return "face " + EntityOfShape(bound.face, feature) + ' ' + Text(bound.description);
            case ExtrusionBound::Kind::Vertex: return "vertex " + P(bound.point) + ' ' + Text(bound.description);
        }
        // A kind not listed above is written as no bound.
        return "none";
    }

    // Writes the values an extrusion was made from, together with the bounds that go with its
    // start and its two directions.
    void WriteExtrusion(const ExtrusionDefinition& extrusion, const HostFeature& feature) {
        const char* kind = extrusion.Kind() == ExtrusionKind::Base ? "base" : extrusion.Kind() == ExtrusionKind::Boss ? "boss" : "cut";
        m_out << "kind " << kind << '\n';
        m_out << "sketch " << FeatureRef(extrusion.ProfileSketch(), feature) << '\n';
        const ExtrusionArguments& a = extrusion.Arguments();
        m_out << "options " << Flag(a.oneDirection) << ' ' << Flag(a.flipSide) << ' ' << Flag(a.reverse) << ' '
              << Flag(extrusion.Merge()) << '\n';
        // Both directions are written even for an extrusion in one direction, so the record has
        // the same lines in either case. The keyword carries the number.
        const auto direction = [&](const char* name, const ExtrusionDirection& d) {
            m_out << name << ' ' << d.endCondition << ' ' << Number(d.depth) << ' ' << Flag(d.draft) << ' '
                  << Flag(d.draftOutward) << ' ' << Number(d.draftAngle) << '\n';
        };
        direction("direction1", a.first);
        direction("direction2", a.second);
        m_out << "start " << a.startCondition << ' ' << Number(a.startOffset) << ' ' << Flag(a.flipStartOffset) << '\n';
        // The three bounds share one keyword, so their order alone tells them apart: start, first
        // direction, second direction.
        m_out << "bound " << Bound(a.start, feature) << '\n';
        m_out << "bound " << Bound(extrusion.FirstBound(), feature) << '\n';
        m_out << "bound " << Bound(extrusion.SecondBound(), feature) << '\n';
        // Holds the two scope flags and the number of bodies, whose entity lines follow. The
        // reader treats the line as optional and keeps the defaults when it is missing.
        m_out << "scope " << Flag(a.featureScope) << ' ' << Flag(a.autoSelect) << ' ' << a.scopeBodies.size() << '\n';
        for (const EntityReference& body : a.scopeBodies) m_out << "entity " << Entity(body, feature) << '\n';
    }

    /// The chosen bodies of a revolve's or thicken's scope, when it has any.
    void WriteScopeBodies(const std::vector<EntityReference>& bodies, const HostFeature& feature) {
        // With no bodies there is no line at all, and the reader's ScopeBodies then returns an
        // empty list.
        if (bodies.empty()) return;
        m_out << "scope-bodies " << bodies.size() << '\n';
        for (const EntityReference& body : bodies) m_out << "entity " << Entity(body, feature) << '\n';
    }

    // Writes either kind of hole, then its placement, thread and position sketch. The values line
    // differs between the two, but the lines after it are shared, which is why ReadHolePlacement
    // serves both readers.
    void WriteHole(const HoleWizardDefinition& hole, const HostFeature& feature) {
        if (const auto* simple = dynamic_cast<const SimpleHoleDefinition*>(&hole)) {
            // A simple hole keeps the values it was made from; its hole arguments follow from them.
            const SimpleHoleValues& v = simple->Values();
            m_out << "values " << Number(v.diameter) << ' ' << Number(v.depth) << ' ' << Number(v.draftAngle) << ' '
                  << Flag(v.draftOutward) << ' ' << Flag(v.reverse) << ' ' << v.type << '\n';
        } else {
            const HoleArguments& a = hole.Arguments();
            m_out << "values " << a.genericType << ' ' << a.standard << ' ' << a.fastenerType << ' ' << Text(a.size)
                  << ' ' << a.endCondition << ' ' << Flag(a.reverse);
            for (double v : a.values) m_out << ' ' << Number(v);
            m_out << '\n';
        }
        m_out << "direction " << V(hole.PlacementDirection()) << '\n';
        m_out << "placement " << (hole.PlacementFace() ? Entity(*hole.PlacementFace(), feature) : std::string("none"))
              << '\n';
        const HostFeature* sketch = hole.Sketch();
        const HostFeature* thread = nullptr;
        // Besides its sketch a hole may have one cosmetic thread. A second thread, or a
        // sub-feature of any other sort, reaches the refusal at the end of the loop, because the
        // record has no line for it.
        for (const auto& sub : feature.subFeatures) {
            if (sub.p == sketch) continue;
            if (thread == nullptr && dynamic_cast<const MarkerDefinition*>(&sub->Definition()) != nullptr &&
                sub->Definition().TypeName() == hostapi::kTypeCosmeticThread) {
                thread = sub.p;
                continue;
            }
            Refuse(feature, "has a sub-feature " + Utf8(sub->Name()) + " the part file cannot hold");
        }
        // The word "none" cannot be mistaken for a thread of that name, since a name is written
        // with a leading quote.
        m_out << "thread " << (thread != nullptr ? Text(thread->Name()) : std::string("none")) << '\n';
        if (const auto* threadDefinition =
                thread != nullptr ? dynamic_cast<const CosmeticThreadDefinition*>(&thread->Definition()) : nullptr) {
            // What the thread says now, which may differ from what the hole first gave it.
            const CosmeticThreadValues& v = threadDefinition->Values();
            m_out << "thread-values " << v.applyThread << ' ' << v.diameterType << ' ' << v.endCondition << ' '
                  << v.threadClass << ' ' << v.allConfigurations << ' ' << Number(v.diameter) << ' '
                  << Number(v.length) << ' ' << Text(v.standard) << ' ' << Text(v.size) << ' ' << Text(v.callout)
                  << '\n';
        }
        // A hole on a 3-D sketch refers to that sketch by its place in the history. Any other hole
        // carries its own sketch inside the record.
        if (hole.OnSpatialSketch()) {
            // A 3-D position sketch is a feature of the history before the hole.
            m_out << "position-sketch " << FeatureRef(sketch, feature) << '\n';
            return;
        }
        const SketchDefinition* placement = sketch != nullptr ? sketch->Sketch() : nullptr;
        // The reader makes the hole the owner of the sketch it reads here, so a sketch that
        // belongs to another feature is refused.
        if (placement == nullptr || sketch->owner != &feature) Refuse(feature, "has no placement sketch of its own");
        m_out << "sub-sketch " << Text(sketch->Name()) << '\n';
        WriteSketch(*placement, *sketch, &feature);
    }

    // Writes the axis feature or "-", then the line's origin and direction, then the edge or
    // "none". The line is written in any case, so the numbers are there even when feature and edge
    // are missing.
    std::string Direction(const PatternReference& reference, const HostFeature& feature) const {
        return FeatureRef(reference.axis, feature) + ' ' + P(reference.line.origin) + ' ' + V(reference.line.direction) +
               ' ' + (reference.edge ? Entity(*reference.edge, feature) : std::string("none"));
    }

    // The seeds come first for all patterns. The lines that follow depend on the pattern type,
    // which the reader knows from the keyword of the feature.
    void WritePattern(const PatternDefinition& pattern, const HostFeature& feature) {
        m_out << "seeds " << pattern.Seeds().size();
        for (const auto& seed : pattern.Seeds()) m_out << ' ' << FeatureRef(seed, feature);
        m_out << '\n';
        // Writes the numbers of the instances left out, after the values line. The reader allows 0
        // to 1000000 for each of them.
        const auto skipped = [&](const std::vector<LONG>& list) {
            m_out << "skipped " << list.size();
            for (LONG n : list) m_out << ' ' << n;
            m_out << '\n';
        };
        if (const auto* linear = dynamic_cast<const LinearPatternDefinition*>(&pattern)) {
            m_out << "direction " << Direction(linear->FirstDirection(), feature) << '\n';
            // The second direction has a line even when there is none, so the reader can count on
            // two direction lines for a linear pattern.
            if (linear->SecondDirection())
                m_out << "direction " << Direction(*linear->SecondDirection(), feature) << '\n';
            else
                m_out << "direction none\n";
            const LinearPatternValues& v = linear->Values();
            m_out << "values " << v.count1 << ' ' << v.count2 << ' ' << Number(v.spacing1) << ' ' << Number(v.spacing2)
                  << ' ' << Flag(v.reverse1) << ' ' << Flag(v.reverse2) << ' ' << Flag(v.geometryPattern) << ' '
                  << Flag(v.varySketch) << ' ' << Flag(v.seedOnly) << '\n';
            skipped(v.skipped);
        } else if (const auto* circular = dynamic_cast<const CircularPatternDefinition*>(&pattern)) {
            m_out << "direction " << Direction(circular->AxisReference(), feature) << '\n';
            const CircularPatternValues& v = circular->Values();
            m_out << "values " << v.count << ' ' << Number(v.spacing) << ' ' << Flag(v.reverse) << ' '
                  << Flag(v.geometryPattern) << ' ' << Flag(v.equalSpacing) << ' ' << Flag(v.varySketch) << '\n';
            skipped(v.skipped);
        } else if (const auto* mirror = dynamic_cast<const MirrorPatternDefinition*>(&pattern)) {
            // Like a pattern direction, the mirror plane is stored three ways: as a feature, as
            // fixed geometry and as a face.
            const MirrorReference& plane = mirror->PlaneReference();
            m_out << "plane " << FeatureRef(plane.plane, feature) << ' ' << P(plane.fixed.origin) << ' '
                  << V(plane.fixed.normal) << ' ' << (plane.face ? Entity(*plane.face, feature) : std::string("none"))
                  << '\n';
            m_out << "values " << Flag(mirror->Values().geometryPattern) << '\n';
        } else if (const auto* sketch = dynamic_cast<const SketchPatternDefinition*>(&pattern)) {
            m_out << "sketch " << FeatureRef(sketch->ProfileSketch(), feature) << '\n';
            m_out << "values " << Flag(sketch->Values().useCentroid) << ' ' << Flag(sketch->Values().geometryPattern) << '\n';
        }
    }

    const PartModel& m_part;
    // Maps a top-level feature to its index in the history. FeatureRef looks up here, and a
    // feature that is missing cannot be referred to.
    std::unordered_map<const HostFeature*, int> m_positions;
    int m_current = 0;
    std::ostringstream m_out;
};

// ---- reading ------------------------------------------------------------------------------------

/// What the reader found wrong.
struct ReadProblem {
    // Not a std::exception either. PartFromText catches it and puts its own prefix before the
    // message, which mostly begins with a line number.
    std::string message;
};

/// One line of the file, its values taken in turn.
class Row {
public:
    // Takes the tokens as already split at spaces. The line number is kept so that a complaint can
    // point into the file, even when it is raised long after the line was read.
    Row(std::vector<std::string> tokens, std::size_t line) : m_tokens(std::move(tokens)), m_line(line) {}

    // Can be called after the row has been used up, which callers do when a later line shows that
    // this one was wrong.
    [[noreturn]] void Fail(const std::string& why) const {
        throw ReadProblem{"line " + std::to_string(m_line) + ": " + why};
    }
    std::size_t LineNumber() const { return m_line; }
    bool AtEnd() const { return m_next >= m_tokens.size(); }
    // Hands out the next value and moves on, or fails when the line is too short. The other
    // readers of values go through here, so a missing value is reported in the same words for each
    // type. The reference points into the row and is valid as long as the row is.
    const std::string& Word() {
        if (AtEnd()) Fail("the line ends before all its values");
        return m_tokens[m_next++];
    }
    // The whole word must be a number: "1.5mm" stops before its end, "abc" does not start, and
    // "1e999" is out of range. strtod would also accept "inf" and "nan", which the last test
    // refuses, so geometry read from a file holds finite values.
    double Number() {
        const std::string& word = Word();
        char* end = nullptr;
        // strtod sets errno on a range error but does not clear it on success, so an older error
        // would otherwise be taken for one of this word.
        errno = 0;
        const double value = std::strtod(word.c_str(), &end);
        if (end == word.c_str() || *end != '\0' || errno == ERANGE || !std::isfinite(value))
            Fail("'" + word + "' is not a finite number");
        return value;
    }
    // Reads a whole number within the given limits, both included. from_chars skips no spaces and
    // accepts no leading plus sign, so "+5" is refused, and the end check refuses "12x".
    long long Integer(long long lowest, long long highest) {
        const std::string& word = Word();
        long long value = 0;
        const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
        if (error != std::errc() || end != word.data() + word.size()) Fail("'" + word + "' is not a whole number");
        if (value < lowest || value > highest)
            Fail(word + " is out of range (" + std::to_string(lowest) + " to " + std::to_string(highest) + ")");
        return value;
    }
    // The cast cannot lose anything, because the limits handed to Integer are those of int at
    // most.
    int Int(int lowest = std::numeric_limits<int>::min(), int highest = std::numeric_limits<int>::max()) {
        return static_cast<int>(Integer(lowest, highest));
    }
    LONG Long() { return static_cast<LONG>(Integer(std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::max())); }
    /// A count of items that follow; each must then be there, so no count is trusted further.
    std::size_t Count() { return static_cast<std::size_t>(Integer(0, 100'000'000)); }
    // Just 0 and 1 are accepted, so a line whose values have shifted is likely to be noticed here.
    bool Flag() { return Integer(0, 1) == 1; }
    kernel::Point Point() {
        kernel::Point p;
        p.x = Number();
        p.y = Number();
        p.z = Number();
        return p;
    }
    kernel::Vector Vector() {
        kernel::Vector v;
        v.x = Number();
        v.y = Number();
        v.z = Number();
        return v;
    }
    // For directions whose length carries no meaning. The vector comes back as it was written, not
    // normalised.
    kernel::Vector NonNullVector() {
        const kernel::Vector v = Vector();
        if (!(v.length() > 1e-12)) Fail("a direction is the null vector");
        return v;
    }
    // Accepts lengths between 0.5 and 2 and returns the vector unchanged. The wide limits catch a
    // wrong or shifted value, while rounding in a stored unit vector passes without any
    // correction.
    kernel::Vector UnitVector() {
        const kernel::Vector v = Vector();
        const double length = v.length();
        if (!(length > 0.5 && length < 2.0)) Fail("a direction is not of unit length");
        return v;
    }
    // Undoes the writer's Text: drops the leading quote and turns the escapes into bytes, so
    // 'Boss%201 reads as "Boss 1". The quote is demanded so that a number or keyword is not taken
    // for a text.
    std::wstring Text() {
        const std::string& word = Word();
        if (word.empty() || word[0] != '\'') Fail("'" + word + "' is not a text (it starts with a quote)");
        std::string bytes;
        for (std::size_t i = 1; i < word.size(); ++i) {
            if (word[i] != '%') {
                bytes += word[i];
                continue;
            }
            // Both digits must be there. For a word ending in %2 the index i + 2 equals the size,
            // and the row fails before anything is read past the end. The casts matter because
            // isxdigit is undefined for negative values.
            if (i + 2 >= word.size() || !std::isxdigit(static_cast<unsigned char>(word[i + 1])) ||
                !std::isxdigit(static_cast<unsigned char>(word[i + 2])))
                Fail("a text holds a broken %XX escape");
            // The two characters have been checked as hexadecimal digits, so stoi cannot throw
            // here.
            bytes += static_cast<char>(std::stoi(word.substr(i + 1, 2), nullptr, 16));
            i += 2;
        }
        // Decoding waits until the bytes are complete, because one character may be spread over
        // several escapes. The strict conversion refuses broken UTF-8 instead of replacing it.
        auto wide = winplatform::Utf8ToWideStrict(bytes);
        if (!wide) Fail("a text is not UTF-8");
        return *wide;
    }
    void Expect(const char* word) {
        const std::string& found = Word();
        if (found != word) Fail("'" + std::string(word) + "' expected, found '" + found + "'");
    }
    // Surplus values are an error, so a line that has gained a value is not read as if nothing had
    // changed. Callers call this after the last value they know.
    void End() const {
        if (!AtEnd()) Fail("unexpected '" + m_tokens[m_next] + "' after the line's values");
    }

private:
    std::vector<std::string> m_tokens;
    std::size_t m_line;
    std::size_t m_next = 0;
};

class PartFileReader {
public:
    // The text is held by reference and must outlive the reader. State and title are moved in and
    // used when the part is created.
    PartFileReader(std::shared_ptr<HostState> state, const std::string& text, std::wstring title)
        : m_state(std::move(state)), m_text(text), m_title(std::move(title)) {}

    // Reads the header, replays the features into a new part, and then rebuilds the whole history
    // once more with its freeze and rollback positions. On an exception the half-built part stays
    // in m_part until Discard is called.
    std::shared_ptr<PartModel> Read() {
        Row magic = Next();
        // The message carries no line number, since a file without the right first word is
        // probably no part file at all. An empty first line is treated in the same way.
        if (magic.AtEnd() || magic.Word() != kMagic)
            throw ReadProblem{"not a part file of this host: it does not start with '" + std::string(kMagic) + "'"};
        // The version is read before the rest of the line is checked, so a file of a later version
        // is reported as such and not as a malformed line.
        const long long version = magic.Integer(1, std::numeric_limits<int>::max());
        if (version != kVersion)
            throw ReadProblem{"a part file of version " + std::to_string(version) + ", which this host cannot read (it reads version " +
                              std::to_string(kVersion) + ")"};
        magic.End();
        Row unit = Line("unit");
        const std::string symbol = unit.Word();
        kernel::StepUnit fileUnit = kernel::StepUnit::Metre;
        if (!kernel::stepUnitFromSymbol(symbol, fileUnit)) unit.Fail("unknown length unit '" + symbol + "'");
        unit.End();
        Row history = Line("history");
        const std::size_t count = history.Count();
        history.Expect("rollback");
        // The position may run from -1 up to and including the number of features. With 12
        // features, 12 is accepted and 13 is not.
        const int rollback = history.Int(-1, static_cast<int>(std::min<std::size_t>(count, 100'000'000)));
        history.Expect("freeze");
        const int freeze = history.Int(0, static_cast<int>(std::min<std::size_t>(count, 100'000'000)));
        history.End();
        // The comparison is made for a rollback of 0 or more. A rollback at 5 with a freeze at 6
        // is refused.
        if (rollback >= 0 && freeze > rollback) history.Fail("the history is frozen past its rollback");

        m_part = PartModel::Create(m_state, hostapi::kDocumentPart, m_title);
        m_part->fileUnit = fileUnit;
        // The new part already holds its system features. Their number decides which records
        // rename existing features and which ones add new ones.
        m_systemCount = m_part->features.size();
        for (std::size_t i = 0; i < count; ++i) ReadFeature(i);
        Line("end-of-part").End();
        // Blank lines after the closing line are tolerated, any other text is not.
        while (m_position < m_text.size()) {
            Row rest = Next();
            if (!rest.AtEnd()) rest.Fail("text after the end of the part");
        }
        // Catches a history shorter than the system features. With four of them and a count of 2,
        // two records are read but the part still holds four.
        if (m_part->features.size() != count) throw ReadProblem{"the history does not hold the four system features"};

        // Set after the last feature has been added, because the positions refer to the complete
        // history. The rebuild that follows runs with them.
        m_part->freezePosition = freeze;
        m_part->rollbackPosition = rollback;
        (void)m_part->Rebuild();
        // A feature that fails in the rebuild makes the read fail, unless the file marks it as
        // failed already. The opposite is accepted: a feature marked as failed may succeed now.
        for (std::size_t i = 0; i < m_part->features.size(); ++i) {
            const HostFeature& feature = *m_part->features[i];
            if (feature.errorCode != hostapi::kFeatureOk && !m_failed.count(i))
                throw ReadProblem{"feature " + Utf8(feature.Name()) + " does not rebuild: " + feature.rebuildFailure};
        }
        // The move empties m_part, so the reader no longer holds the part it has handed over.
        return std::move(m_part);
    }

    /// Drops a part left over by a read that failed.
    void Discard() {
        // There may be no part yet, when the header was already wrong. A part that exists is
        // closed before the reference is dropped.
        if (m_part) m_part->Close();
        m_part.reset();
    }

private:
    // Takes the next line and splits it at spaces. Several spaces in a row give no empty tokens,
    // and an empty line gives a row that is at its end at once.
    Row Next() {
        if (m_position >= m_text.size()) throw ReadProblem{"the file ends early, after line " + std::to_string(m_line)};
        std::size_t end = m_text.find('\n', m_position);
        // The writer ends each line with a newline, so a last line without one was cut off, and
        // its values may be incomplete even if they look right.
        if (end == std::string::npos) throw ReadProblem{"the file ends early, in line " + std::to_string(m_line + 1)};
        std::string line = m_text.substr(m_position, end - m_position);
        m_position = end + 1;
        ++m_line;
        std::vector<std::string> tokens;
        std::size_t start = 0;
        // The condition includes the size itself, and the loop ends because start moves one past
        // the last space or past the end. A carriage return is no separator and stays on the last
        // token, where the value checks refuse it or it becomes part of the word.
        while (start <= line.size()) {
            std::size_t space = line.find(' ', start);
            if (space == std::string::npos) space = line.size();
            if (space > start) tokens.push_back(line.substr(start, space - start));
            start = space + 1;
        }
        return Row(std::move(tokens), m_line);
    }
    // Returns the row with the keyword already taken, ready for its first value.
    Row Line(const char* keyword) {
        Row row = Next();
        if (row.AtEnd()) row.Fail("'" + std::string(keyword) + "' expected, found an empty line");
        const std::string word = row.Word();
        if (word != keyword) row.Fail("'" + std::string(keyword) + "' expected, found '" + word + "'");
        return row;
    }

    /// Whether the next line starts with keyword: lines a later writer added, which files of
    /// earlier writers lack.
    bool NextLineIs(const char* keyword) const {
        // Looks ahead without moving the position. A rest without a newline answers false, and the
        // next call of Next then reports the cut-off line.
        const std::size_t end = m_text.find('\n', m_position);
        if (end == std::string::npos) return false;
        const std::string_view line(m_text.data() + m_position, end - m_position);
        const std::string_view word(keyword);
        // The keyword must end at a space or at the end of the line. Otherwise "scope" would also
        // match a "scope-bodies" line.
        return line.substr(0, word.size()) == word && (line.size() == word.size() || line[word.size()] == ' ');
    }

    /// A reference of a plane or axis (GeometryRef); none (type 0) only where allowed.
    GeometryReference ReadGeometryReference(Row& row, bool allowNone) {
        GeometryReference reference;
        // The type decides how many words follow. The function also closes the row, so callers
        // must not expect further values on the line.
        reference.type = row.Long();
        switch (reference.type) {
            case hostapi::kSelectNothing:
                if (!allowNone) row.Fail("a reference is needed here");
                row.Expect("-");
                break;
            case hostapi::kSelectFace:
            case hostapi::kSelectEdge:
            case hostapi::kSelectVertex: {
                const std::string expected = reference.type == hostapi::kSelectFace   ? "face"
                                             : reference.type == hostapi::kSelectEdge ? "edge"
                                                                                      : "vertex";
                // Entity accepts any of the three kinds, so the kind found is compared with the
                // one the type number promises.
                EntityReference entity = Entity(row);
                if (EntityKindName(entity.shape.type()) != expected)
                    row.Fail("a reference of type " + std::to_string(reference.type) + " names no " + expected);
                reference.shape = entity.shape;
                reference.point = entity.point;
                break;
            }
            case hostapi::kSelectReferencePlane:
                // TypedFeature lets "-" pass as null, so the null test after it is what makes the
                // plane compulsory.
                reference.feature = TypedFeature(row, typeid(ReferencePlaneDefinition), "reference plane");
                if (!reference.feature) row.Fail("a reference plane is needed here");
                break;
            case hostapi::kSelectReferenceAxis:
                reference.feature = TypedFeature(row, typeid(ReferenceAxisDefinition), "reference axis");
                if (!reference.feature) row.Fail("a reference axis is needed here");
                break;
            case hostapi::kSelectSketchPoint:
            case hostapi::kSelectSketchSegment: {
                // SketchFeature refuses "-" by default and checks for a sketch, so the pointers
                // used in the next lines are set.
                reference.feature = SketchFeature(row);
                reference.item = row.Int(0);
                const SketchDefinition& sketch = *reference.feature->Sketch();
                const bool point = reference.type == hostapi::kSelectSketchPoint;
                // The item must exist in the sketch, which was read earlier. Otherwise PositionOf
                // below would be asked for an item that is not there.
                if (point ? sketch.FindPoint(reference.item) == nullptr : sketch.FindSegment(reference.item) == nullptr)
                    row.Fail("sketch " + Utf8(reference.feature->Name()) + " has no " + (point ? "point " : "segment ") +
                             std::to_string(reference.item));
                // The file holds the sketch and the item's id but no point. The point is derived
                // from the sketch as it was read.
                reference.point = sketch.PositionOf(SketchItemRef{point, reference.item});
                break;
            }
            default: row.Fail("a reference of unknown selection type " + std::to_string(reference.type));
        }
        row.End();
        return reference;
    }

    /// A feature of the history before the one being read; null for "-".
    CComPtr<HostFeature> Feature(Row& row, bool optional = true) {
        // Turns "#4" into the fifth feature of the part read so far. With optional left at its
        // default, "-" gives null, and the caller must decide whether that is acceptable.
        const std::string word = row.Word();
        if (word == "-") {
            if (!optional) row.Fail("a feature is needed here");
            return nullptr;
        }
        // At least one character must follow the "#". from_chars then has to consume the rest, so
        // "#4a" is refused, and so is a negative index.
        if (word.size() < 2 || word[0] != '#') row.Fail("'" + word + "' is not a feature reference");
        long long index = 0;
        const auto [end, error] = std::from_chars(word.data() + 1, word.data() + word.size(), index);
        if (error != std::errc() || end != word.data() + word.size() || index < 0)
            row.Fail("'" + word + "' is not a feature reference");
        // The same rule as in the writer's FeatureRef. It also keeps the index inside the list,
        // since the features before the current one have been made by now.
        if (index >= static_cast<long long>(m_current))
            row.Fail("refers to feature " + word + ", which does not come before it in the history");
        return m_part->features[static_cast<std::size_t>(index)];
    }
    // The default is the opposite of Feature's: a sketch is compulsory unless the caller says
    // otherwise. With optional set, the result may be null.
    CComPtr<HostFeature> SketchFeature(Row& row, bool optional = false) {
        CComPtr<HostFeature> feature = Feature(row, optional);
        if (feature && feature->Sketch() == nullptr) row.Fail("feature " + Utf8(feature->Name()) + " is no sketch");
        return feature;
    }
    CComPtr<HostFeature> TypedFeature(Row& row, const std::type_info& type, const char* what) {
        CComPtr<HostFeature> feature = Feature(row);
        // Compares exact types, so a definition derived from the wanted type is refused. Null
        // passes, and callers that need a feature test for it.
        if (feature && typeid(feature->Definition()) != type)
            row.Fail("feature " + Utf8(feature->Name()) + " is no " + what);
        return feature;
    }

    /// An entity among the part's solids as they stand now, after the features before.
    EntityReference Entity(Row& row, bool optional = false) {
        // Reads a kind and a point and finds the entity that lies there. Nothing else in the file
        // identifies it, so the solids must already be in the state they had when the point was
        // written.
        const std::string kind = row.Word();
        if (kind == "none") {
            if (!optional) row.Fail("an entity is needed here");
            return {};
        }
        kernel::ShapeType type;
        if (kind == "face")
            type = kernel::ShapeType::Face;
        else if (kind == "edge")
            type = kernel::ShapeType::Edge;
        else if (kind == "vertex")
            type = kernel::ShapeType::Vertex;
        else
            row.Fail("'" + kind + "' is no entity kind (face, edge, vertex)");
        const kernel::Point point = row.Point();
        // Searches the solids of the part as built so far. That is why ReadFeature runs features
        // that change solids as soon as it has read them.
        auto found = EntityReference::At(type, point, m_part->Context()->Solids());
        if (!found)
            row.Fail("no " + kind + " of the part lies at (" + std::to_string(point.x) + ", " + std::to_string(point.y) +
                     ", " + std::to_string(point.z) + "): " + found.error().message);
        return *found;
    }

    // With optional set, "none" gives a null shape. With solid set, any other type of shape is
    // refused. The checks run from cheap to costly, and the kernel sees the bytes after size and
    // checksum have matched.
    kernel::Shape Shape(bool optional, bool solid) {
        Row header = Line("shape");
        const std::string first = header.Word();
        if (first == "none") {
            header.End();
            if (!optional) header.Fail("a shape is needed here");
            return {};
        }
        // The first word is already taken from the header, since it could have been "none". A row
        // of its own gives it the integer check and the right line number.
        Row sizes({first}, header.LineNumber());
        const std::size_t bytes = static_cast<std::size_t>(sizes.Integer(1, static_cast<long long>(kMaxPartFileBytes)));
        const std::string checksum = header.Word();
        header.End();
        std::string text;
        for (;;) {
            Row row = Next();
            if (row.AtEnd()) row.Fail("an empty line in shape data");
            const std::string word = row.Word();
            if (word == "end-shape") {
                row.End();
                break;
            }
            row.End();
            // Stops while the lines are being collected, so a missing end line cannot gather the
            // rest of the file. For 100 bytes the limit is 100 / 3 * 4 + 4 = 136 characters,
            // exactly what they need. For 99 bytes it allows four more than needed, which the size
            // check below catches.
            if (word.size() > kBase64Line || text.size() + word.size() > bytes / 3 * 4 + 4)
                row.Fail("more shape data than its " + std::to_string(bytes) + " bytes");
            text += word;
        }
        std::string data;
        if (!FromBase64(text, data)) header.Fail("the shape data is not base64");
        // Padding and surplus characters can still give another length than announced, so the
        // decoded size must match exactly.
        if (data.size() != bytes)
            header.Fail("the shape data holds " + std::to_string(data.size()) + " bytes, not " + std::to_string(bytes));
        // Compared as text, against the fixed form that Hex64 writes. Data that was altered is
        // refused before the kernel parses it.
        if (Hex64(Fnv1a(data)) != checksum) header.Fail("the shape data does not match its checksum");
        auto shapes = kernel::shapesFromBinaryBytes(data);
        if (!shapes) header.Fail("the shape cannot be read: " + shapes.error().message);
        // The binary form can hold several shapes, while the writer puts in one.
        if (shapes->size() != 1 || shapes->front().isNull()) header.Fail("the shape data holds no single shape");
        if (solid && shapes->front().type() != kernel::ShapeType::Solid) header.Fail("the shape is no solid");
        return shapes->front();
    }

    // Reads one record and brings the feature into the part. System features exist already and are
    // just renamed; others get a definition from their reader, are added, and are then joined with
    // their sub-features. Flags and suppressed sub-features come last, when the things they apply
    // to exist.
    void ReadFeature(std::size_t index) {
        // Feature compares references with this index, so it must be set before any line of the
        // record is read.
        m_current = index;
        Row head = Line("feature");
        const std::string kind = head.Word();
        const std::wstring name = head.Text();
        head.End();
        if (name.empty()) head.Fail("a feature without a name");
        Row state = Line("state");
        const bool suppressed = state.Flag();
        const bool hidden = state.Flag();
        const bool failed = state.Flag();
        state.End();

        const bool system = kind == "system-plane" || kind == "origin";
        // Both sides are true or both are false in a correct file: system records fill exactly the
        // first places. The message depends on which way the two differ.
        if (system != (index < m_systemCount))
            head.Fail(system ? "a system feature after the first four" : "the history does not start with the system features");
        HostFeature* made = nullptr;
        if (system) {
            made = m_part->features[index];
            const bool plane = dynamic_cast<const ReferencePlaneDefinition*>(&made->Definition()) != nullptr;
            // The new part fixes which system feature stands where, so a record of the other kind
            // at this index means a wrong order.
            if (plane != (kind == "system-plane")) head.Fail("the system features are not in their order");
            // The feature may keep the name it was created with. FindFeature would find the
            // feature itself in that case, so the comparison comes first.
            if (name != made->Name() && m_part->FindFeature(name) != nullptr) head.Fail("two features are named " + Utf8(name));
            made->SetNameDirect(name);
        } else {
            if (m_part->FindFeature(name) != nullptr) head.Fail("two features are named " + Utf8(name));
            std::unique_ptr<FeatureDefinition> definition;
            // The readers of holes and conversion steps fill these variables. The sub-features
            // cannot be attached yet, because their owner is created further down.
            CComPtr<HostFeature> subSketch;
            std::wstring threadName;
            std::optional<CosmeticThreadValues> threadValues;
            std::vector<CComPtr<HostFeature>> conversionSubs;
            if (kind == "plane") {
                Row origin = Line("origin");
                const kernel::Point o = origin.Point();
                origin.End();
                Row x = Line("x-direction");
                const kernel::Vector xd = x.UnitVector();
                x.End();
                Row normal = Line("normal");
                const kernel::Vector n = normal.UnitVector();
                normal.End();
                std::vector<PlaneReference> references;
                if (NextLineIs("references")) {
                    Row countRow = Line("references");
                    const std::size_t n = countRow.Count();
                    countRow.End();
                    // A plane on references has three slots. One not in use is stored with the
                    // type for nothing, which is why none is allowed in the loop.
                    if (n != 3) countRow.Fail("a plane on references holds three of them");
                    for (std::size_t k = 0; k < n; ++k) {
                        Row row = Line("reference");
                        PlaneReference reference;
                        reference.constraint = row.Long();
                        reference.value = row.Number();
                        reference.entity = ReadGeometryReference(row, true);
                        references.push_back(std::move(reference));
                    }
                }
                definition = std::make_unique<ReferencePlaneDefinition>(o, xd, n, false, std::move(references));
            } else if (kind == "axis") {
                Row ends = Line("ends");
                const kernel::Point first = ends.Point();
                const kernel::Point second = ends.Point();
                ends.End();
                // Two ends that coincide within the linear tolerance would give an axis without a
                // direction.
                if (kernel::distance(first, second) <= kernel::kLinearTolerance) ends.Fail("the axis has no length");
                Row parents = Line("parents");
                std::vector<CComPtr<HostFeature>> list;
                for (std::size_t n = parents.Count(), k = 0; k < n; ++k) list.push_back(SketchFeature(parents));
                parents.End();
                std::vector<GeometryReference> references;
                if (NextLineIs("references")) {
                    Row countRow = Line("references");
                    const std::size_t n = countRow.Count();
                    countRow.End();
                    for (std::size_t k = 0; k < n; ++k) {
                        Row row = Line("reference");
                        references.push_back(ReadGeometryReference(row, false));
                    }
                }
                definition = std::make_unique<ReferenceAxisDefinition>(first, second, std::move(list), std::move(references));
            } else if (kind == "sketch") {
                definition = ReadSketch();
            } else if (kind == "imported-body") {
                definition = std::make_unique<ImportedBodyDefinition>(Shape(false, true));
            } else if (kind == "imported-piece") {
                // The two shapes are read into variables first because their order in the file
                // matters, and the order in which function arguments are evaluated is not fixed.
                kernel::Shape added = Shape(true, false);
                kernel::Shape removed = Shape(true, false);
                definition = std::make_unique<ImportedPieceDefinition>(std::move(added), std::move(removed));
            } else if (kind == "extrusion") {
                definition = ReadExtrusion();
            } else if (kind == "revolve") {
                definition = ReadRevolve();
            } else if (kind == "hole") {
                definition = ReadHole(subSketch, threadName, threadValues);
            } else if (kind == "simple-hole") {
                definition = ReadSimpleHole(subSketch);
            } else if (kind == "fillet") {
                definition = ReadFillet();
            } else if (kind == "chamfer") {
                definition = ReadChamfer();
            } else if (kind == "draft") {
                definition = ReadDraft();
            } else if (kind == "shell") {
                definition = ReadShell();
            } else if (kind == "move-face") {
                definition = ReadMoveFace();
            } else if (kind == "offset-surface") {
                definition = ReadOffsetSurface();
            } else if (kind == "linear-pattern" || kind == "circular-pattern" || kind == "mirror-pattern" ||
                       kind == "sketch-pattern") {
                definition = ReadPattern(kind);
            } else if (kind == "marker") {
                Row type = Line("type");
                const std::wstring typeName = type.Text();
                type.End();
                if (typeName.empty()) type.Fail("a marker feature without a type");
                definition = std::make_unique<MarkerDefinition>(typeName);
            } else if (kind == "rib") {
                definition = ReadRib();
            } else if (kind == "delete-face") {
                definition = ReadDeleteFace();
            } else if (kind == "sweep") {
                definition = ReadSweep();
            } else if (kind == "loft") {
                definition = ReadLoft();
            } else if (kind == "surface") {
                // Neither optional nor bound to a solid: a surface body must have a shape, and any
                // type of shape is accepted.
                definition = std::make_unique<SurfaceBodyDefinition>(Shape(false, false));
            } else if (kind == "thicken") {
                definition = ReadThicken();
            } else if (kind == "sheet-metal") {
                definition = ReadSheetMetal();
            } else if (kind == "conversion-step") {
                definition = ReadConversionStep(conversionSubs);
            } else if (kind == "base-flange") {
                definition = ReadBaseFlange();
            } else if (kind == "sheet-metal-feature") {
                definition = ReadRecordedSheetMetal();
            } else {
                // Also reached by a keyword from a later writer that this reader does not know.
                // Skipping the record is no way out, because later features count their references
                // by position.
                head.Fail("unknown feature kind '" + kind + "'");
            }
            // What changes no solid is added as it was made, without running it; the rebuild at
            // the end runs the whole history.
            const bool geometry = !suppressed && !failed && kind != "plane" && kind != "axis" && kind != "sketch" &&
                                  kind != "marker" && kind != "surface" && kind != "sheet-metal" &&
                                  kind != "conversion-step";
            // A feature that changes solids runs at once, since the entity lines of later records
            // are looked up on the solids it leaves. One that was saved as failed or suppressed
            // had no such effect, so it is added without running.
            if (geometry) {
                made = m_part->AddGeometryFeature(std::move(definition), name);
                if (made == nullptr)
                    head.Fail("feature " + Utf8(name) + " does not rebuild: " + m_part->lastFailure);
            } else {
                made = m_part->AddFeature(std::move(definition), name);
            }
            if (subSketch) {
                // The owner must be the feature in the part, which exists from here on. The sketch
                // is linked in both directions.
                subSketch->owner = made;
                made->subFeatures.push_back(subSketch);
                // The name was free when the sketch was read, but the hole has been added since.
                // After the linking FindFeature may find the sketch itself, which is no clash.
                if (m_part->FindFeature(subSketch->Name()) != nullptr && m_part->FindFeature(subSketch->Name()) != subSketch.p)
                    head.Fail("two features are named " + Utf8(subSketch->Name()));
            }
            if (!threadName.empty()) {
                // Asked after hole and sketch are in place, so a thread with the name of either is
                // noticed too.
                if (m_part->FindFeature(threadName) != nullptr) head.Fail("two features are named " + Utf8(threadName));
                // The thread follows the hole it was made with, its edge found on the body again,
                // with the values it had when the part was saved.
                HostFeature* thread = AddHoleThread(m_state, m_part, *made, threadName);
                if (thread == nullptr) head.Fail("feature " + Utf8(made->Name()) + " takes no cosmetic thread");
                if (threadValues)
                    if (auto* values = dynamic_cast<CosmeticThreadDefinition*>(&thread->Definition()))
                        values->Values() = *threadValues;
            }
            // SubName has already checked these names against the part and against each other.
            // What remains is to give them their owner, in the order of the file.
            for (const CComPtr<HostFeature>& sub : conversionSubs) {
                sub->owner = made;
                made->subFeatures.push_back(sub);
            }
            if (auto* step = dynamic_cast<ConversionStepDefinition*>(&made->Definition())) {
                // A step of a conversion goes with the sheet-metal feature it names.
                auto& sheet = static_cast<SheetMetalDefinition&>(step->SheetMetal()->Definition());
                // The list is copied, extended and set again, so the steps become companions in
                // the order of the history. The cast above it is sound because SheetMetalFeature
                // checked the exact type.
                std::vector<HostFeature*> companions = sheet.CompanionFeatures();
                companions.push_back(made);
                sheet.SetCompanions(std::move(companions));
            }
        }
        // Set after the feature was added. The rebuild at the end of Read takes them into account
        // for the whole history.
        made->suppressed = suppressed;
        made->hidden = hidden;
        // Remembered by index, so that Read can tell an expected failure from a new one.
        if (failed) m_failed.insert(index);
        if (NextLineIs("suppressed-subs")) {
            Row subStates = Line("suppressed-subs");
            const std::size_t n = subStates.Count();
            // The writer leaves the line out when nothing is suppressed, so a count of zero cannot
            // come from it.
            if (n == 0) subStates.Fail("a list of suppressed sub-features names none");
            for (std::size_t k = 0; k < n; ++k) {
                const std::wstring name = subStates.Text();
                // Searched by name among the sub-features this feature owns. A hole's thread is
                // found too, because it was made above, before this line is read.
                HostFeature* found = nullptr;
                for (const auto& sub : made->subFeatures)
                    if (sub->owner == made && sub->Name() == name) found = sub.p;
                if (found == nullptr) subStates.Fail("'" + Utf8(name) + "' is no sub-feature of " + Utf8(made->Name()));
                found->suppressed = true;
            }
            subStates.End();
        }
        Line("end-feature").End();
    }

    // Rebuilds a sketch line by line and hands points and segments to Restore together. Relations
    // and dimensions are checked against the restored sketch before they are stored in it.
    std::unique_ptr<SketchDefinition> ReadSketch() {
        Row frameRow = Line("frame");
        SketchFrame frame;
        frame.origin = frameRow.Point();
        frame.xAxis = frameRow.UnitVector();
        frame.yAxis = frameRow.UnitVector();
        frame.normal = frameRow.UnitVector();
        frame.spatial = frameRow.Flag();
        frameRow.End();
        Row support = Line("support");
        const std::string on = support.Word();
        CComPtr<HostFeature> plane;
        kernel::Shape face;
        if (on == "plane") {
            plane = TypedFeature(support, typeid(ReferencePlaneDefinition), "reference plane");
            // A "-" after "plane" passes TypedFeature as null and is refused here. A sketch on
            // nothing uses the word "none" instead.
            if (!plane) support.Fail("a sketch on a plane names none");
        } else if (on == "on-face") {
            face = Entity(support).shape;
            // The face is found by its point on the solids built so far. An edge or a vertex would
            // be found in the same way, so the type needs its own check.
            if (face.type() != kernel::ShapeType::Face) support.Fail("a sketch lies on a face, not an edge or vertex");
        } else if (on != "none") {
            support.Fail("'" + on + "' is no sketch support (plane, on-face, none)");
        }
        support.End();
        auto sketch = std::make_unique<SketchDefinition>(frame, plane, face);
        Row join = Line("join-tolerance");
        const double tolerance = join.Number();
        sketch->automaticRepair = join.Flag();
        join.End();

        std::vector<SketchPointData> points;
        Row pointCount = Line("points");
        const std::size_t nPoints = pointCount.Count();
        pointCount.End();
        for (std::size_t k = 0; k < nPoints; ++k) {
            Row row = Line("point");
            SketchPointData point;
            // Ids of points and segments start at 1.
            point.id = row.Int(1);
            point.position = row.Point();
            row.End();
            points.push_back(point);
        }
        std::vector<SketchSegmentData> segments;
        Row segmentCount = Line("segments");
        const std::size_t nSegments = segmentCount.Count();
        segmentCount.End();
        for (std::size_t k = 0; k < nSegments; ++k) {
            Row row = Line("segment");
            SketchSegmentData segment;
            segment.id = row.Int(1);
            // The upper limit is the last enumerator, which keeps the cast within the enumeration.
            // It has to be raised when a kind is added after it.
            segment.kind = static_cast<SegmentKind>(row.Int(0, static_cast<int>(SegmentKind::Parabola)));
            segment.construction = row.Flag();
            // An id of -1 is accepted in these three fields, for segments that lack such a point.
            segment.start = row.Int(-1);
            segment.end = row.Int(-1);
            segment.centre = row.Int(-1);
            segment.direction = static_cast<SHORT>(row.Int(-1, 1));
            row.End();
            segment.curve = ReadCurve();
            Row through = Line("through");
            // The count is taken in the loop's initialiser, so it is read once and before the ids
            // that follow it on the same line. Other lists in this class are read in the same
            // manner.
            for (std::size_t n = through.Count(), j = 0; j < n; ++j) segment.throughPoints.push_back(through.Int(1));
            through.End();
            Row spline = Line("spline-points");
            for (std::size_t n = spline.Count(), j = 0; j < n; ++j) segment.splinePoints.push_back(spline.Point());
            spline.End();
            segments.push_back(std::move(segment));
        }
        Row relationCount = Line("relations");
        const std::size_t nRelations = relationCount.Count();
        relationCount.End();
        std::vector<SketchRelationData> relations;
        for (std::size_t k = 0; k < nRelations; ++k) {
            Row row = Line("relation");
            SketchRelationData relation;
            relation.name = row.Text();
            relation.items = Items(row);
            row.End();
            relations.push_back(std::move(relation));
        }
        Row dimensionCount = Line("dimensions");
        const std::size_t nDimensions = dimensionCount.Count();
        dimensionCount.End();
        std::vector<SketchDimensionData> dimensions;
        for (std::size_t k = 0; k < nDimensions; ++k) {
            Row row = Line("dimension");
            SketchDimensionData dimension;
            // As with segments, the last enumerator is the limit and has to follow the
            // enumeration.
            dimension.kind = static_cast<SketchDimensionKind>(row.Int(0, static_cast<int>(SketchDimensionKind::Vertical)));
            dimension.scheme = row.Long();
            dimension.value = row.Number();
            dimension.placement = row.Point();
            dimension.items = Items(row);
            row.End();
            dimensions.push_back(std::move(dimension));
        }
        Row next = Line("next-id");
        const int nextId = next.Int(1);
        next.End();
        // Restore receives the lists as a whole and may refuse them. Its message is reported at
        // the next-id line, the last one read for the sketch.
        if (kernel::Status restored = sketch->Restore(std::move(points), std::move(segments), nextId, tolerance); !restored)
            next.Fail(restored.error().message);
        // Holds can answer just after Restore has put the points and segments in, so this check
        // cannot be made while the relation lines are read.
        for (const auto& relation : relations)
            for (const SketchItemRef& item : relation.items)
                if (!sketch->Holds(item)) next.Fail("a sketch relation names an item the sketch does not hold");
        for (const auto& dimension : dimensions)
            for (const SketchItemRef& item : dimension.items)
                if (!sketch->Holds(item)) next.Fail("a sketch dimension names an item the sketch does not hold");
        sketch->relations = std::move(relations);
        sketch->dimensions = std::move(dimensions);
        return sketch;
    }

    // Reads a count and as many items of the form p4 or s7. Whether the items exist is checked
    // later by ReadSketch.
    static std::vector<SketchItemRef> Items(Row& row) {
        std::vector<SketchItemRef> items;
        for (std::size_t n = row.Count(), k = 0; k < n; ++k) {
            const std::string word = row.Word();
            SketchItemRef item;
            if (word.size() < 2 || (word[0] != 'p' && word[0] != 's')) row.Fail("'" + word + "' is no sketch item");
            item.point = word[0] == 'p';
            // The digits after the letter become a row of their own, which brings the integer
            // check and the right line number with it.
            Row id({word.substr(1)}, row.LineNumber());
            item.id = id.Int(1);
            items.push_back(item);
        }
        return items;
    }

    // Reads the values in the order in which the writer's Curve puts them out. Number has already
    // ensured that they are finite. The checks below concern the lists of a spline, whose lengths
    // depend on each other.
    kernel::SketchCurve ReadCurve() {
        Row row = Line("curve");
        const std::string type = row.Word();
        kernel::SketchCurve curve;
        if (type == "line") {
            kernel::LineSegment c;
            c.start = row.Point();
            c.end = row.Point();
            curve = c;
        } else if (type == "arc") {
            kernel::ArcSegment c;
            c.centre = row.Point();
            c.start = row.Point();
            c.end = row.Point();
            c.normal = row.Vector();
            curve = c;
        } else if (type == "circle") {
            kernel::CircleSegment c;
            c.centre = row.Point();
            c.normal = row.Vector();
            c.radius = row.Number();
            curve = c;
        } else if (type == "ellipse") {
            kernel::EllipseSegment c;
            c.centre = row.Point();
            c.normal = row.Vector();
            c.majorDirection = row.Vector();
            c.majorRadius = row.Number();
            c.minorRadius = row.Number();
            curve = c;
        } else if (type == "elliptic-arc") {
            kernel::EllipticArcSegment c;
            c.centre = row.Point();
            c.normal = row.Vector();
            c.majorDirection = row.Vector();
            c.majorRadius = row.Number();
            c.minorRadius = row.Number();
            c.start = row.Point();
            c.end = row.Point();
            curve = c;
        } else if (type == "spline") {
            kernel::SplineSegment c;
            c.degree = row.Int(1, 25);
            c.periodic = row.Flag();
            for (std::size_t n = row.Count(), k = 0; k < n; ++k) c.poles.push_back(row.Point());
            for (std::size_t n = row.Count(), k = 0; k < n; ++k) c.weights.push_back(row.Number());
            for (std::size_t n = row.Count(), k = 0; k < n; ++k) c.knots.push_back(row.Number());
            // The limit is one more than the highest degree accepted above: 25 + 1 = 26.
            for (std::size_t n = row.Count(), k = 0; k < n; ++k) c.multiplicities.push_back(row.Int(1, 26));
            if (c.poles.size() < 2) row.Fail("a spline of fewer than two poles");
            // No weights at all is the other valid form, for a spline without them.
            if (!c.weights.empty() && c.weights.size() != c.poles.size()) row.Fail("a spline's weights do not match its poles");
            for (double w : c.weights)
                if (!(w > 0.0)) row.Fail("a spline weight is not positive");
            if (c.knots.size() < 2 || c.knots.size() != c.multiplicities.size())
                row.Fail("a spline's knots do not match their multiplicities");
            // Knots must increase strictly. A repeated knot is expressed by its multiplicity and
            // not by writing the value twice.
            for (std::size_t k = 1; k < c.knots.size(); ++k)
                if (!(c.knots[k] > c.knots[k - 1])) row.Fail("a spline's knots do not increase");
            curve = c;
        } else if (type == "interpolated") {
            kernel::InterpolatedSplineSegment c;
            for (std::size_t n = row.Count(), k = 0; k < n; ++k) c.points.push_back(row.Point());
            if (c.points.size() < 2) row.Fail("a spline through fewer than two points");
            curve = c;
        } else if (type == "parabola") {
            kernel::ParabolaSegment c;
            c.focus = row.Point();
            c.apex = row.Point();
            c.start = row.Point();
            c.end = row.Point();
            c.normal = row.Vector();
            curve = c;
        } else {
            row.Fail("'" + type + "' is no curve type");
        }
        row.End();
        return curve;
    }

    // Reads one bound line. Called three times in a row by ReadExtrusion, which relies on the
    // writer's order to know which bound it gets.
    ExtrusionBound Bound() {
        Row row = Line("bound");
        const std::string kind = row.Word();
        ExtrusionBound bound;
        if (kind == "none") {
            row.End();
            return bound;
        }
        if (kind == "plane") {
            bound.kind = ExtrusionBound::Kind::Plane;
            bound.plane.origin = row.Point();
            bound.plane.normal = row.NonNullVector();
        } else if (kind == "face") {
            bound.kind = ExtrusionBound::Kind::Face;
            bound.face = Entity(row).shape;
            if (bound.face.type() != kernel::ShapeType::Face) row.Fail("a face bound names no face");
        } else if (kind == "vertex") {
            bound.kind = ExtrusionBound::Kind::Vertex;
            bound.point = row.Point();
        } else {
            row.Fail("'" + kind + "' is no bound (none, plane, face, vertex)");
        }
        // The description follows the geometry in each of the three kinds, so it is read once
        // here. "none" has returned before.
        bound.description = row.Text();
        // A further word can follow a plane bound, naming its feature. When it is missing, the
        // stored plane alone is the bound.
        if (bound.kind == ExtrusionBound::Kind::Plane && !row.AtEnd()) {
            bound.feature = TypedFeature(row, typeid(ReferencePlaneDefinition), "reference plane");
            if (!bound.feature) row.Fail("a plane bound names no plane");
        }
        row.End();
        return bound;
    }

    // Reads the kind, sketch, options, directions, start and bounds in the writer's order. Checks
    // that need several lines at once wait until the record is read, and then report at the line
    // that holds the value.
    std::unique_ptr<FeatureDefinition> ReadExtrusion() {
        Row kindRow = Line("kind");
        const std::string kind = kindRow.Word();
        kindRow.End();
        ExtrusionKind extrusionKind;
        if (kind == "base")
            extrusionKind = ExtrusionKind::Base;
        else if (kind == "boss")
            extrusionKind = ExtrusionKind::Boss;
        else if (kind == "cut")
            extrusionKind = ExtrusionKind::Cut;
        else
            kindRow.Fail("'" + kind + "' is no extrusion kind (base, boss, cut)");
        Row sketchRow = Line("sketch");
        CComPtr<HostFeature> sketch = SketchFeature(sketchRow);
        sketchRow.End();
        ExtrusionArguments a;
        Row options = Line("options");
        a.oneDirection = options.Flag();
        a.flipSide = options.Flag();
        a.reverse = options.Flag();
        const bool merge = options.Flag();
        options.End();
        const auto direction = [&](const char* name, ExtrusionDirection& d) {
            Row row = Line(name);
            d.endCondition = row.Long();
            d.depth = row.Number();
            d.draft = row.Flag();
            d.draftOutward = row.Flag();
            d.draftAngle = row.Number();
            row.End();
        };
        direction("direction1", a.first);
        direction("direction2", a.second);
        Row start = Line("start");
        a.startCondition = start.Long();
        a.startOffset = start.Number();
        a.flipStartOffset = start.Flag();
        start.End();
        a.start = Bound();
        ExtrusionBound first = Bound();
        ExtrusionBound second = Bound();
        // A file may lack this line, and the flags then keep the defaults of ExtrusionArguments.
        if (NextLineIs("scope")) {
            Row scope = Line("scope");
            a.featureScope = scope.Flag();
            a.autoSelect = scope.Flag();
            const std::size_t bodies = scope.Count();
            scope.End();
            for (std::size_t k = 0; k < bodies; ++k) {
                Row row = Line("entity");
                EntityReference body = Entity(row);
                row.End();
                // The writer names a body by a point on one of its faces, since the entity form
                // knows no word for a solid.
                if (body.shape.type() != kernel::ShapeType::Face) row.Fail("a body of a feature scope is named by a face");
                a.scopeBodies.push_back(body);
            }
            // A scope that is on, without automatic choice and without bodies, would apply to
            // nothing.
            if (a.featureScope && !a.autoSelect && a.scopeBodies.empty())
                scope.Fail("a feature scope of chosen bodies names none");
        }
        if (extrusionKind != ExtrusionKind::Cut && a.flipSide) options.Fail("only a cut is flipped to the other side");
        // RefusalOf holds the rules for the values and returns the reason in words, or an empty
        // text when they are acceptable. The other readers use its overloads in the same way.
        if (const std::string why = RefusalOf(a); !why.empty()) start.Fail("the extrusion's values are refused: " + why);
        return std::make_unique<ExtrusionDefinition>(extrusionKind, sketch, a, std::move(first), std::move(second), merge);
    }

    /// The chosen bodies of a revolve's or thicken's scope that follow its values: none unless
    /// chosen is set, and then at least one.
    std::vector<EntityReference> ScopeBodies(Row& values, bool chosen) {
        // The row of values is passed in so that a missing list can be reported at the line whose
        // flags demand it.
        std::vector<EntityReference> bodies;
        if (NextLineIs("scope-bodies")) {
            Row scope = Line("scope-bodies");
            const std::size_t count = scope.Count();
            scope.End();
            // Bodies next to flags that do not ask for them contradict each other, and the file is
            // refused instead of one side being ignored.
            if (!chosen) scope.Fail("a feature scope that is not of chosen bodies names bodies");
            for (std::size_t k = 0; k < count; ++k) {
                Row row = Line("entity");
                EntityReference body = Entity(row);
                row.End();
                if (body.shape.type() != kernel::ShapeType::Face) row.Fail("a body of a feature scope is named by a face");
                bodies.push_back(body);
            }
        }
        if (chosen && bodies.empty()) values.Fail("a feature scope of chosen bodies names none");
        return bodies;
    }

    // Reads the axis in both of its forms, then demands the one that the axis type calls for.
    std::unique_ptr<FeatureDefinition> ReadRevolve() {
        Row kindRow = Line("kind");
        const std::string kind = kindRow.Word();
        kindRow.End();
        if (kind != "boss" && kind != "cut") kindRow.Fail("'" + kind + "' is no revolve kind (boss, cut)");
        Row sketchRow = Line("sketch");
        CComPtr<HostFeature> sketch = SketchFeature(sketchRow);
        sketchRow.End();
        Row axisRow = Line("axis");
        RevolveAxis axis;
        axis.type = axisRow.Long();
        // The sketch may be "-" here, because a revolve about an edge has none. The edge on the
        // next line may be "none" for the opposite reason.
        axis.sketch = SketchFeature(axisRow, true);
        axis.segment = axisRow.Int();
        axisRow.End();
        Row edgeRow = Line("axis-edge");
        axis.edge = Entity(edgeRow, true);
        edgeRow.End();
        // For a sketch line the segment must exist in that sketch. For an edge the entity found
        // must be an edge, and an empty reference fails the same comparison.
        if (axis.type == hostapi::kSelectSketchSegment) {
            if (!axis.sketch) axisRow.Fail("a revolve about a sketch line names no sketch");
            if (axis.sketch->Sketch()->FindSegment(axis.segment) == nullptr)
                axisRow.Fail("the revolve's axis names a segment its sketch does not hold");
        } else if (axis.type == hostapi::kSelectEdge) {
            if (axis.edge.shape.type() != kernel::ShapeType::Edge) edgeRow.Fail("a revolve about an edge names no edge");
        } else {
            axisRow.Fail("unknown axis type " + std::to_string(axis.type));
        }
        Row values = Line("values");
        RevolveArguments a;
        a.type = values.Long();
        a.reverse = values.Flag();
        a.firstAngle = values.Number();
        a.secondAngle = values.Number();
        a.merge = values.Flag();
        a.featureScope = values.Flag();
        a.autoSelect = values.Flag();
        values.End();
        // Bodies are expected when the scope is on and not chosen automatically. The function
        // refuses a list in any other case.
        a.scopeBodies = ScopeBodies(values, a.featureScope && !a.autoSelect);
        if (const std::string why = RefusalOf(a); !why.empty()) values.Fail("the revolve's values are refused: " + why);
        return std::make_unique<RevolveDefinition>(kind == "boss" ? RevolveKind::Boss : RevolveKind::Cut, sketch,
                                                   std::move(axis), a);
    }

    /// A simple hole: the values it was made from, then its placement and its sketch, which
    /// must hold the circle it is cut from.
    std::unique_ptr<FeatureDefinition> ReadSimpleHole(CComPtr<HostFeature>& subSketch) {
        // The values are checked before the rest of the record is read, so a bad diameter is
        // reported at its own line and not as a later failure to rebuild.
        Row values = Line("values");
        SimpleHoleValues v;
        v.diameter = values.Number();
        v.depth = values.Number();
        v.draftAngle = values.Number();
        v.draftOutward = values.Flag();
        v.reverse = values.Flag();
        v.type = values.Long();
        values.End();
        if (const std::string why = RefusalOf(v); !why.empty()) values.Fail("the simple hole's values are refused: " + why);
        kernel::Vector direction;
        std::optional<EntityReference> face;
        ReadHolePlacement(direction, face);
        Row thread = Line("thread");
        // The writer puts the thread line into both kinds of hole record. For a simple hole it can
        // say nothing but "none".
        if (thread.Word() != "none") thread.Fail("a simple hole has no thread");
        thread.End();
        Row sub = Line("sub-sketch");
        const std::wstring sketchName = sub.Text();
        sub.End();
        if (sketchName.empty()) sub.Fail("a placement sketch without a name");
        if (m_part->FindFeature(sketchName) != nullptr) sub.Fail("two features are named " + Utf8(sketchName));
        std::unique_ptr<SketchDefinition> sketch = ReadSketch();
        // A circle counts when its centre is a point that the sketch holds. One is enough.
        bool circle = false;
        for (const SketchSegmentData& segment : sketch->Segments())
            if (segment.kind == SegmentKind::Circle && sketch->FindPoint(segment.centre) != nullptr) circle = true;
        if (!circle) sub.Fail("a simple hole's sketch holds no circle");
        // The sketch becomes a host feature but is not added to the history. ReadFeature gives it
        // its owner once the hole exists.
        subSketch = CComPtr<HostFeature>(new HostFeature(m_state, m_part, std::move(sketch), sketchName));
        return std::make_unique<SimpleHoleDefinition>(v, subSketch, direction, face);
    }

    /// The direction and placement lines of a hole.
    void ReadHolePlacement(kernel::Vector& direction, std::optional<EntityReference>& face) {
        // Fills its two output parameters and is shared by both kinds of hole. The face stays
        // empty for "none", which a hole on a 3-D sketch needs.
        Row directionRow = Line("direction");
        direction = directionRow.NonNullVector();
        directionRow.End();
        Row placement = Line("placement");
        EntityReference found = Entity(placement, true);
        if (!found.shape.isNull()) {
            if (found.shape.type() != kernel::ShapeType::Face) placement.Fail("a hole is placed on a face");
            face = found;
        }
        placement.End();
    }

    // Reads a wizard hole. Sub-sketch, thread name and thread values go back through the
    // parameters, because they can be attached only when the hole is in the part.
    std::unique_ptr<FeatureDefinition> ReadHole(CComPtr<HostFeature>& subSketch, std::wstring& threadName,
                                                std::optional<CosmeticThreadValues>& threadValues) {
        Row values = Line("values");
        HoleArguments a;
        a.genericType = values.Long();
        a.standard = values.Long();
        a.fastenerType = values.Long();
        a.size = values.Text();
        a.endCondition = values.Long();
        a.reverse = values.Flag();
        // As many numbers as the array has places. A file with more or fewer is refused by End or
        // by Word.
        for (double& v : a.values) v = values.Number();
        values.End();
        if (const std::string why = RefusalOf(a); !why.empty()) values.Fail("the hole's values are refused: " + why);
        kernel::Vector direction;
        std::optional<EntityReference> face;
        ReadHolePlacement(direction, face);
        Row thread = Line("thread");
        if (thread.AtEnd()) thread.Fail("the line ends before all its values");
        {
            // A copy of the row is used to look at the next word, so the original still stands
            // before it. An unquoted "none" means no thread, and anything else must be a text.
            Row peek = thread;
            if (peek.Word() == "none")
                (void)thread.Word();
            else {
                threadName = thread.Text();
                if (threadName.empty()) thread.Fail("a cosmetic thread without a name");
            }
        }
        thread.End();
        // Other hole types cannot carry a thread, and the combination is refused here, before
        // AddHoleThread is asked for one.
        if (!threadName.empty() && a.genericType != hostapi::kHoleTap && a.genericType != hostapi::kHolePipeTap)
            thread.Fail("only a tap or a pipe tap has a cosmetic thread");
        // The line is optional. Without it the thread keeps the values that AddHoleThread gives
        // it.
        if (NextLineIs("thread-values")) {
            Row row = Line("thread-values");
            if (threadName.empty()) row.Fail("values of a thread the hole does not have");
            CosmeticThreadValues v;
            v.applyThread = row.Long();
            v.diameterType = row.Long();
            v.endCondition = row.Long();
            v.threadClass = row.Long();
            v.allConfigurations = row.Long();
            v.diameter = row.Number();
            v.length = row.Number();
            v.standard = row.Text();
            v.size = row.Text();
            v.callout = row.Text();
            row.End();
            if (v.endCondition < 0 || v.endCondition > 2 || v.diameter < 0 || v.length < 0)
                row.Fail("a thread's diameter and length are not negative, its end condition 0 to 2");
            threadValues = v;
        }
        if (NextLineIs("position-sketch")) {
            Row spatial = Line("position-sketch");
            // This sketch comes from the history before the hole, so subSketch stays empty and
            // ReadFeature attaches nothing.
            CComPtr<HostFeature> sketch = SketchFeature(spatial);
            if (!sketch->Sketch()->Frame().spatial) spatial.Fail("feature " + Utf8(sketch->Name()) + " is no 3-D sketch");
            if (sketch->owner != nullptr) spatial.Fail("feature " + Utf8(sketch->Name()) + " belongs to another feature");
            spatial.End();
            // The position comes from the 3-D sketch alone, so a face next to it is a
            // contradiction.
            if (face) spatial.Fail("a hole on a 3-D sketch has no placement face");
            return std::make_unique<HoleWizardDefinition>(a, sketch, direction, std::nullopt);
        }
        Row sub = Line("sub-sketch");
        const std::wstring sketchName = sub.Text();
        sub.End();
        if (sketchName.empty()) sub.Fail("a placement sketch without a name");
        // The thread has a name but is not in the part yet, so FindFeature cannot see it, and its
        // name is compared separately.
        if (m_part->FindFeature(sketchName) != nullptr || sketchName == threadName)
            sub.Fail("two features are named " + Utf8(sketchName));
        std::unique_ptr<SketchDefinition> sketch = ReadSketch();
        subSketch = CComPtr<HostFeature>(new HostFeature(m_state, m_part, std::move(sketch), sketchName));
        return std::make_unique<HoleWizardDefinition>(a, subSketch, direction, face);
    }

    // The fillet's own values are checked first, then the items and vertex radii are read. At
    // least one item is required, while the list of vertex radii may be empty.
    std::unique_ptr<FeatureDefinition> ReadFillet() {
        Row values = Line("values");
        FilletArguments a;
        a.type = values.Long();
        a.options = values.Long();
        a.overflow = values.Long();
        a.radius = values.Number();
        a.multiple = values.Flag();
        values.End();
        if (const std::string why = RefusalOf(a); !why.empty()) values.Fail("the fillet's values are refused: " + why);
        Row itemCount = Line("items");
        const std::size_t nItems = itemCount.Count();
        itemCount.End();
        std::vector<FilletItem> items;
        for (std::size_t k = 0; k < nItems; ++k) {
            Row row = Line("item");
            FilletItem item;
            item.radius = row.Number();
            item.entity = Entity(row);
            row.End();
            Row control = Line("control-radii");
            // The count may be zero, which the writer puts out for an item without control radii.
            for (std::size_t n = control.Count(), j = 0; j < n; ++j) item.controlRadii.push_back(control.Number());
            control.End();
            items.push_back(std::move(item));
        }
        // Reported at the line of the count, because there is no item line to point to.
        if (items.empty()) itemCount.Fail("a fillet of nothing");
        Row vertexCount = Line("vertex-radii");
        const std::size_t nVertices = vertexCount.Count();
        vertexCount.End();
        std::vector<VertexRadius> vertices;
        for (std::size_t k = 0; k < nVertices; ++k) {
            Row row = Line("vertex-radius");
            VertexRadius vertex;
            vertex.radius = row.Number();
            vertex.vertex = Entity(row);
            // The entity form accepts faces and edges too, so the kind is checked after the
            // lookup.
            if (vertex.vertex.shape.type() != kernel::ShapeType::Vertex) row.Fail("a vertex radius names no vertex");
            row.End();
            vertices.push_back(std::move(vertex));
        }
        return std::make_unique<FilletDefinition>(a, std::move(items), std::move(vertices));
    }

    std::unique_ptr<FeatureDefinition> ReadChamfer() {
        Row values = Line("values");
        ChamferArguments a;
        a.type = values.Long();
        a.equalDistance = values.Flag();
        a.flip = values.Flag();
        a.keep = values.Flag();
        a.propagate = values.Flag();
        a.distance = values.Number();
        a.angle = values.Number();
        a.otherDistance = values.Number();
        // The number of distances is that of the array, as in the writer, since the line has no
        // count for them.
        for (double& d : a.vertexDistances) d = values.Number();
        values.End();
        if (const std::string why = RefusalOf(a); !why.empty()) values.Fail("the chamfer's values are refused: " + why);
        // The three lists are present in any case, in this order, and some may be empty. A chamfer
        // with all three empty is refused.
        std::vector<EntityReference> edges = EntityList("edges", kernel::ShapeType::Edge);
        std::vector<EntityReference> faces = EntityList("faces", kernel::ShapeType::Face);
        std::vector<EntityReference> vertices = EntityList("vertices", kernel::ShapeType::Vertex);
        if (edges.empty() && faces.empty() && vertices.empty()) values.Fail("a chamfer of nothing");
        return std::make_unique<ChamferDefinition>(a, std::move(edges), std::move(faces), std::move(vertices));
    }

    /// A count line, then as many entities of one kind.
    std::vector<EntityReference> EntityList(const char* name, kernel::ShapeType type) {
        Row count = Line(name);
        const std::size_t n = count.Count();
        count.End();
        std::vector<EntityReference> references;
        for (std::size_t k = 0; k < n; ++k) {
            Row row = Line("entity");
            references.push_back(Entity(row));
            // Tested before the end of the row, so an entity of the wrong kind is reported as that
            // and not as surplus text.
            if (references.back().shape.type() != type) row.Fail(std::string("the ") + name + " name an entity of another kind");
            row.End();
        }
        return references;
    }

    // The neutral entity must be a face. The list after it holds faces, or edges when it is a
    // parting-line draft.
    std::unique_ptr<FeatureDefinition> ReadDraft() {
        Row values = Line("values");
        DraftArguments a;
        a.angle = values.Number();
        a.reverse = values.Flag();
        a.propagation = values.Long();
        values.End();
        Row neutralRow = Line("neutral");
        EntityReference neutral = Entity(neutralRow);
        if (neutral.shape.type() != kernel::ShapeType::Face) neutralRow.Fail("a draft's neutral entity is no face");
        neutralRow.End();
        // The flag has no value of its own in the file. The keyword of the list that follows tells
        // it, so it must be set before the list is read.
        a.partingLine = NextLineIs("parting-lines");
        std::vector<EntityReference> faces = a.partingLine ? EntityList("parting-lines", kernel::ShapeType::Edge)
                                                           : EntityList("faces", kernel::ShapeType::Face);
        if (faces.empty()) values.Fail(a.partingLine ? "a parting-line draft of no edge" : "a draft of no face");
        return std::make_unique<DraftDefinition>(a, std::move(neutral), std::move(faces));
    }

    // The reference of a move face may be an entity, a feature or nothing, and its kind says which
    // one. Both places on the line are read in any case.
    std::unique_ptr<FeatureDefinition> ReadMoveFace() {
        Row values = Line("values");
        MoveFaceArguments a;
        a.moveType = static_cast<LONG>(values.Integer(hostapi::kMoveFaceOffset, hostapi::kMoveFaceRotate));
        a.reverse = values.Flag();
        a.angle = values.Number();
        a.distance = values.Number();
        for (double& value : a.triad) value = values.Number();
        values.End();
        Row referenceRow = Line("reference");
        MoveFaceReference r;
        r.kind = referenceRow.Long();
        const bool onEntity = r.kind == hostapi::kSelectEdge || r.kind == hostapi::kSelectFace;
        const bool onFeature = r.kind == hostapi::kSelectReferencePlane || r.kind == hostapi::kSelectReferenceAxis;
        if (!onEntity && !onFeature && r.kind != hostapi::kMoveFaceNoReference)
            referenceRow.Fail("a move face's reference is of an unknown kind");
        // The entity is optional exactly when the kind does not call for one. "none" for a face or
        // edge reference therefore fails inside Entity.
        EntityReference entity = Entity(referenceRow, !onEntity);
        if (onEntity) {
            if (entity.shape.type() != (r.kind == hostapi::kSelectEdge ? kernel::ShapeType::Edge : kernel::ShapeType::Face))
                referenceRow.Fail("a move face's reference is not of its kind");
            r.entity = entity;
        } else if (!entity.shape.isNull()) {
            referenceRow.Fail("a move face's reference has an entity it does not use");
        }
        // A kind that names a plane or an axis gets the matching type check. Otherwise the place
        // must hold "-", and a feature there is refused.
        if (onFeature) {
            r.feature = r.kind == hostapi::kSelectReferencePlane
                            ? TypedFeature(referenceRow, typeid(ReferencePlaneDefinition), "reference plane")
                            : TypedFeature(referenceRow, typeid(ReferenceAxisDefinition), "reference axis");
        } else if (Feature(referenceRow, true)) {
            referenceRow.Fail("a move face's reference has a feature it does not use");
        }
        referenceRow.End();
        std::vector<EntityReference> faces = EntityList("faces", kernel::ShapeType::Face);
        if (faces.empty()) values.Fail("a move face of no face");
        return std::make_unique<MoveFaceDefinition>(a, std::move(faces), std::move(r));
    }

    std::unique_ptr<FeatureDefinition> ReadOffsetSurface() {
        Row values = Line("values");
        OffsetSurfaceArguments a;
        a.distance = values.Number();
        a.flip = values.Flag();
        values.End();
        std::vector<EntityReference> faces = EntityList("faces", kernel::ShapeType::Face);
        if (faces.empty()) values.Fail("an offset surface of no face");
        return std::make_unique<OffsetSurfaceDefinition>(a, std::move(faces));
    }

    std::unique_ptr<FeatureDefinition> ReadShell() {
        Row values = Line("values");
        ShellArguments a;
        a.thickness = values.Number();
        a.outward = values.Flag();
        values.End();
        // Written as a negation, like the other tests for positive values in this reader, so
        // anything that is not greater than zero is refused.
        if (!(a.thickness > 0.0)) values.Fail("a shell's thickness is not positive");
        // An empty list is accepted here, unlike the face lists of drafts and offsets: a shell may
        // be closed on all sides.
        std::vector<EntityReference> removed = EntityList("removed", kernel::ShapeType::Face);
        return std::make_unique<ShellDefinition>(a, std::move(removed));
    }

    // Reads feature, line and edge but does not close the row, so the caller must call End.
    // Feature and edge may both be missing, and the stored line then gives the direction.
    PatternReference Direction(Row& row) {
        PatternReference reference;
        reference.axis = TypedFeature(row, typeid(ReferenceAxisDefinition), "reference axis");
        reference.line.origin = row.Point();
        reference.line.direction = row.Vector();
        if (EntityReference edge = Entity(row, true); !edge.shape.isNull()) {
            if (edge.shape.type() != kernel::ShapeType::Edge) row.Fail("a pattern's direction entity is no edge");
            reference.edge = edge;
        }
        return reference;
    }
    std::vector<LONG> Skipped() {
        Row row = Line("skipped");
        std::vector<LONG> list;
        for (std::size_t n = row.Count(), k = 0; k < n; ++k) list.push_back(static_cast<LONG>(row.Integer(0, 1'000'000)));
        row.End();
        return list;
    }

    // Reads the seeds, which all patterns share, and then the lines of the given kind. The final
    // part has no test of its own, because ReadFeature passes just the four pattern keywords.
    std::unique_ptr<FeatureDefinition> ReadPattern(const std::string& kind) {
        Row seedRow = Line("seeds");
        std::vector<CComPtr<HostFeature>> seeds;
        // Seeds may be features of any type, but "-" is refused by the second argument.
        for (std::size_t n = seedRow.Count(), k = 0; k < n; ++k) seeds.push_back(Feature(seedRow, false));
        seedRow.End();
        if (seeds.empty()) seedRow.Fail("a pattern without seeds");
        if (kind == "linear-pattern") {
            Row first = Line("direction");
            PatternReference one = Direction(first);
            first.End();
            Row secondRow = Line("direction");
            std::optional<PatternReference> two;
            {
                // Looks at the next word on a copy, because a direction begins with a feature
                // reference and must be read from the untouched row.
                Row peek = secondRow;
                if (!peek.AtEnd() && peek.Word() == "none")
                    (void)secondRow.Word();
                else
                    two = Direction(secondRow);
            }
            secondRow.End();
            Row values = Line("values");
            LinearPatternValues v;
            // The range keeps a count from being zero or negative, and limits a single direction
            // to 100000 instances.
            v.count1 = static_cast<LONG>(values.Integer(1, 100'000));
            v.count2 = static_cast<LONG>(values.Integer(1, 100'000));
            v.spacing1 = values.Number();
            v.spacing2 = values.Number();
            v.reverse1 = values.Flag();
            v.reverse2 = values.Flag();
            v.geometryPattern = values.Flag();
            v.varySketch = values.Flag();
            v.seedOnly = values.Flag();
            values.End();
            v.skipped = Skipped();
            // Checked after the skipped list has been read, so that the check sees the values
            // complete.
            if (const std::string why = RefusalOf(v); !why.empty()) values.Fail("the pattern's values are refused: " + why);
            return std::make_unique<LinearPatternDefinition>(std::move(seeds), std::move(one), std::move(two), v);
        }
        if (kind == "circular-pattern") {
            Row axisRow = Line("direction");
            PatternReference axis = Direction(axisRow);
            axisRow.End();
            Row values = Line("values");
            CircularPatternValues v;
            v.count = static_cast<LONG>(values.Integer(1, 100'000));
            v.spacing = values.Number();
            v.reverse = values.Flag();
            v.geometryPattern = values.Flag();
            v.equalSpacing = values.Flag();
            v.varySketch = values.Flag();
            values.End();
            v.skipped = Skipped();
            if (const std::string why = RefusalOf(v); !why.empty()) values.Fail("the pattern's values are refused: " + why);
            return std::make_unique<CircularPatternDefinition>(std::move(seeds), std::move(axis), v);
        }
        if (kind == "mirror-pattern") {
            Row planeRow = Line("plane");
            MirrorReference plane;
            plane.plane = TypedFeature(planeRow, typeid(ReferencePlaneDefinition), "reference plane");
            plane.fixed.origin = planeRow.Point();
            plane.fixed.normal = planeRow.Vector();
            if (EntityReference face = Entity(planeRow, true); !face.shape.isNull()) {
                if (face.shape.type() != kernel::ShapeType::Face) planeRow.Fail("a mirror's plane entity is no face");
                plane.face = face;
            }
            planeRow.End();
            Row values = Line("values");
            MirrorValues v;
            v.geometryPattern = values.Flag();
            values.End();
            return std::make_unique<MirrorPatternDefinition>(std::move(seeds), std::move(plane), v);
        }
        // A sketch pattern repeats its seeds by a sketch, which is compulsory.
        Row sketchRow = Line("sketch");
        CComPtr<HostFeature> sketch = SketchFeature(sketchRow);
        sketchRow.End();
        Row values = Line("values");
        SketchPatternValues v;
        v.useCentroid = values.Flag();
        v.geometryPattern = values.Flag();
        values.End();
        return std::make_unique<SketchPatternDefinition>(std::move(seeds), sketch, v);
    }

    // The sketch comes before the values here, as in the writer. The text from RefusalOf is
    // reported at the values line.
    std::unique_ptr<FeatureDefinition> ReadRib() {
        Row sketchRow = Line("sketch");
        CComPtr<HostFeature> sketch = SketchFeature(sketchRow);
        sketchRow.End();
        Row values = Line("values");
        RibValues v;
        v.twoSided = values.Flag();
        v.reverseThicknessSide = values.Flag();
        v.thickness = values.Number();
        v.referenceEdge = values.Long();
        v.flipSide = values.Flag();
        v.drafted = values.Flag();
        v.draftOutward = values.Flag();
        v.draftAngle = values.Number();
        v.normalToSketch = values.Flag();
        values.End();
        if (const std::string why = RefusalOf(v); !why.empty()) values.Fail("the rib's values are refused: " + why);
        return std::make_unique<RibDefinition>(sketch, v);
    }

    std::unique_ptr<FeatureDefinition> ReadDeleteFace() {
        Row optionRow = Line("option");
        // The range is given by the two constants, so an option outside them is refused before it
        // is cast.
        const LONG option = static_cast<LONG>(optionRow.Integer(hostapi::kDeleteFaceOnly, hostapi::kDeleteFaceAndFill));
        optionRow.End();
        std::vector<EntityReference> faces = EntityList("faces", kernel::ShapeType::Face);
        if (faces.empty()) optionRow.Fail("a face deletion of no face");
        return std::make_unique<DeleteFaceDefinition>(std::move(faces), option);
    }

    // Profile, path and guide must be three different sketches, compared by pointer, since a
    // feature named twice in the file resolves to the same object.
    std::unique_ptr<FeatureDefinition> ReadSweep() {
        Row profileRow = Line("profile");
        CComPtr<HostFeature> profile = SketchFeature(profileRow);
        profileRow.End();
        Row pathRow = Line("path");
        CComPtr<HostFeature> path = SketchFeature(pathRow);
        // The guide is an optional last word. When it is there it must be a sketch, and "-" is not
        // accepted for it.
        CComPtr<HostFeature> guide = pathRow.AtEnd() ? nullptr : SketchFeature(pathRow);
        pathRow.End();
        if (profile.p == path.p) pathRow.Fail("a sweep's profile is its path");
        if (guide && (guide.p == profile.p || guide.p == path.p)) pathRow.Fail("a sweep's guide curve is its profile or path");
        Row values = Line("values");
        // These fields are of type SHORT, so the range is checked before the cast and a larger
        // number is refused instead of cut.
        const auto small = [&values] { return static_cast<SHORT>(values.Integer(-32768, 32767)); };
        SweepValues v;
        v.cut = values.Flag();
        v.twistControl = small();
        v.merge = values.Flag();
        v.propagate = small();
        v.alignment = small();
        v.keepTangency = small();
        v.advancedSmoothing = small();
        v.startMatching = small();
        v.endMatching = small();
        v.pathAlignment = small();
        v.twistAngle = values.Number();
        values.End();
        if (const std::string why = RefusalOf(v); !why.empty()) values.Fail("the sweep's values are refused: " + why);
        return std::make_unique<SweepDefinition>(profile, path, v, guide);
    }

    // The profiles are sketches in the order of the loft, and fewer than two are refused.
    std::unique_ptr<FeatureDefinition> ReadLoft() {
        Row profileRow = Line("profiles");
        std::vector<CComPtr<HostFeature>> profiles;
        for (std::size_t n = profileRow.Count(), k = 0; k < n; ++k) profiles.push_back(SketchFeature(profileRow));
        profileRow.End();
        if (profiles.size() < 2) profileRow.Fail("a loft runs through two profiles at least");
        Row values = Line("values");
        const auto small = [&values] { return static_cast<SHORT>(values.Integer(-32768, 32767)); };
        LoftValues v;
        v.closed = values.Flag();
        v.merge = values.Flag();
        v.ruled = values.Flag();
        v.keepTangency = small();
        v.startMatching = small();
        v.endMatching = small();
        values.End();
        CComPtr<HostFeature> guide;
        // The guide has a line of its own after the values, so its conflicts with closed and ruled
        // can be checked at once.
        if (NextLineIs("guide")) {
            Row guideRow = Line("guide");
            guide = SketchFeature(guideRow);
            guideRow.End();
            for (const CComPtr<HostFeature>& profile : profiles)
                if (profile.p == guide.p) guideRow.Fail("a loft's guide curve is one of its profiles");
            if (v.closed || v.ruled) guideRow.Fail("a loft along a guide curve is open and smooth");
        }
        return std::make_unique<LoftDefinition>(std::move(profiles), v, guide);
    }

    // The surface must be a surface feature earlier in the history. Values are checked after the
    // scope bodies, because the bodies follow on lines of their own.
    std::unique_ptr<FeatureDefinition> ReadThicken() {
        Row kindRow = Line("kind");
        const std::string kind = kindRow.Word();
        kindRow.End();
        if (kind != "boss" && kind != "cut") kindRow.Fail("'" + kind + "' is no thicken kind (boss, cut)");
        Row surfaceRow = Line("surface");
        CComPtr<HostFeature> surface = TypedFeature(surfaceRow, typeid(SurfaceBodyDefinition), "surface feature");
        if (!surface) surfaceRow.Fail("a thicken names no surface");
        surfaceRow.End();
        Row values = Line("values");
        ThickenArguments a;
        a.thickness = values.Number();
        a.side = static_cast<LONG>(values.Integer(hostapi::kThickenSideOne, hostapi::kThickenBothSides));
        a.fill = values.Flag();
        a.merge = values.Flag();
        a.featureScope = values.Flag();
        a.autoSelect = values.Flag();
        values.End();
        a.scopeBodies = ScopeBodies(values, a.featureScope && !a.autoSelect);
        // The thickness is checked just when fill is off. With fill set it is taken as it stands.
        if (!a.fill && !(a.thickness > 0.0)) values.Fail("a thicken's thickness is not positive");
        return std::make_unique<ThickenDefinition>(kind == "cut", surface, a);
    }

    // Makes the sheet-metal feature without companions. The conversion steps that come later in
    // the file add themselves to it in ReadFeature.
    std::unique_ptr<FeatureDefinition> ReadSheetMetal() {
        Row values = Line("values");
        SheetMetalValues v;
        v.thickness = values.Number();
        v.bendRadius = values.Number();
        v.kFactor = values.Number();
        v.gap = values.Number();
        v.reliefs = static_cast<SHORT>(values.Integer(-32768, 32767));
        v.reliefRatio = values.Number();
        v.keepBody = static_cast<SHORT>(values.Integer(-32768, 32767));
        values.End();
        if (!(v.thickness > 0.0)) values.Fail("a sheet's thickness is not positive");
        // Zero is allowed here, in contrast to the thickness above.
        if (!(v.bendRadius >= 0.0)) values.Fail("a sheet's bend radius is negative");
        Row fixedRow = Line("fixed");
        EntityReference fixed = Entity(fixedRow, true);
        if (!fixed.shape.isNull()) {
            if (fixed.shape.type() != kernel::ShapeType::Face) fixedRow.Fail("a sheet's fixed entity is no face");
            v.fixedFace = fixed;
        }
        fixedRow.End();
        return std::make_unique<SheetMetalDefinition>(v, m_part);
    }

    // Reads the line by which steps and flanges name their sheet. The result is never null and has
    // the exact type, which ReadFeature relies on for its static_cast.
    CComPtr<HostFeature> SheetMetalFeature() {
        Row row = Line("sheet-metal");
        CComPtr<HostFeature> sheet = TypedFeature(row, typeid(SheetMetalDefinition), "sheet-metal feature");
        if (!sheet) row.Fail("a sheet-metal feature is needed here");
        row.End();
        return sheet;
    }

    /// A sub-feature's name, new in the part and among the sub-features read with it.
    std::wstring SubName(Row& row, const std::vector<CComPtr<HostFeature>>& siblings) {
        // The siblings are not part of the model until the step is made, so FindFeature does not
        // see them and they are compared one by one. The row is closed here as well.
        const std::wstring name = row.Text();
        row.End();
        if (name.empty()) row.Fail("a sub-feature without a name");
        bool taken = m_part->FindFeature(name) != nullptr;
        for (const auto& sibling : siblings) taken = taken || sibling->Name() == name;
        if (taken) row.Fail("two features are named " + Utf8(name));
        return name;
    }

    // Reads a step and collects its sketches and bends in subs. Entities inside them are looked up
    // on the solids before the step, as the writer wrote them.
    std::unique_ptr<FeatureDefinition> ReadConversionStep(std::vector<CComPtr<HostFeature>>& subs) {
        Row typeRow = Line("type");
        const std::wstring typeName = typeRow.Text();
        typeRow.End();
        if (typeName != hostapi::kTypeFlattenBends && typeName != hostapi::kTypeProcessBends)
            typeRow.Fail("'" + Utf8(typeName) + "' is no step of a conversion to sheet metal");
        CComPtr<HostFeature> sheet = SheetMetalFeature();
        Row count = Line("subs");
        const std::size_t n = count.Count();
        count.End();
        for (std::size_t k = 0; k < n; ++k) {
            // Next is used and not Line, because either of two keywords may come. An empty line
            // gives an empty word and ends in the refusal below.
            Row row = Next();
            const std::string word = row.AtEnd() ? std::string() : row.Word();
            if (word == "sub-sketch") {
                const std::wstring name = SubName(row, subs);
                // The sub-feature is made without an owner. ReadFeature sets it when the step
                // exists.
                subs.push_back(CComPtr<HostFeature>(new HostFeature(m_state, m_part, ReadSketch(), name)));
            } else if (word == "sub-bend") {
                const std::wstring name = SubName(row, subs);
                Row values = Line("values");
                OneBendValues v;
                v.radius = values.Number();
                v.angle = values.Number();
                v.direction = static_cast<SHORT>(values.Integer(-32768, 32767));
                v.order = values.Long();
                values.End();
                if (!(v.radius >= 0.0)) values.Fail("a bend's radius is negative");
                std::vector<EntityReference> sides = EntityList("sides", kernel::ShapeType::Face);
                subs.push_back(CComPtr<HostFeature>(
                    new HostFeature(m_state, m_part, std::make_unique<OneBendDefinition>(v, std::move(sides)), name)));
            } else {
                row.Fail("'sub-sketch' or 'sub-bend' expected, found '" + word + "'");
            }
        }
        return std::make_unique<ConversionStepDefinition>(typeName, sheet);
    }

    // Takes sketch and sheet-metal feature first, both compulsory, then the values, and leaves the
    // judgement of the values to RefusalOf.
    std::unique_ptr<FeatureDefinition> ReadBaseFlange() {
        Row sketchRow = Line("sketch");
        CComPtr<HostFeature> sketch = SketchFeature(sketchRow);
        sketchRow.End();
        CComPtr<HostFeature> sheet = SheetMetalFeature();
        Row values = Line("values");
        BaseFlangeValues v;
        v.thickness = values.Number();
        v.reverse = values.Flag();
        v.radius = values.Number();
        v.depth1 = values.Number();
        v.depth2 = values.Number();
        v.flipExtrude = values.Flag();
        v.endCondition1 = values.Long();
        v.endCondition2 = values.Long();
        v.direction = values.Long();
        values.End();
        if (const std::string why = RefusalOf(v); !why.empty()) values.Fail("the base flange's values are refused: " + why);
        return std::make_unique<BaseFlangeDefinition>(sketch, sheet, v);
    }

    // Reads a sheet-metal feature that is kept as a type name, references and named values. The
    // type must be one of four known names.
    std::unique_ptr<FeatureDefinition> ReadRecordedSheetMetal() {
        Row typeRow = Line("type");
        const std::wstring typeName = typeRow.Text();
        const std::wstring baseName = typeRow.Text();
        typeRow.End();
        if (typeName != hostapi::kTypeEdgeFlange && typeName != hostapi::kTypeHem &&
            typeName != hostapi::kTypeMiterFlange && typeName != hostapi::kTypeSketchBend)
            typeRow.Fail("'" + Utf8(typeName) + "' is no sheet-metal feature type");
        if (baseName.empty()) typeRow.Fail("a sheet-metal feature without a base name");
        CComPtr<HostFeature> sheet = SheetMetalFeature();
        Row sketchRow = Line("sketch");
        CComPtr<HostFeature> sketch = SketchFeature(sketchRow, true);
        sketchRow.End();
        // Of the four types just the hem may do without a sketch, so the reference is read as
        // optional and then demanded for the other three.
        if (!sketch && (typeName == hostapi::kTypeEdgeFlange || typeName == hostapi::kTypeMiterFlange ||
                        typeName == hostapi::kTypeSketchBend))
            sketchRow.Fail("a " + Utf8(typeName) + " needs its sketch");
        // EntityList is not used here because it demands one kind of entity, while this list may
        // mix faces, edges and vertices.
        Row entitiesRow = Line("entities");
        const std::size_t nEntities = entitiesRow.Count();
        entitiesRow.End();
        std::vector<EntityReference> entities;
        for (std::size_t k = 0; k < nEntities; ++k) {
            Row row = Line("entity");
            entities.push_back(Entity(row));
            row.End();
        }
        Row count = Line("values");
        const std::size_t n = count.Count();
        count.End();
        RecordedValues values;
        for (std::size_t k = 0; k < n; ++k) {
            Row row = Line("value");
            const std::string name = Utf8(row.Text());
            const double value = row.Number();
            row.End();
            if (name.empty()) row.Fail("a value without a name");
            // Each name is compared with those read before it, and a second value for the same
            // name is refused. The order of the file is kept.
            for (const auto& known : values.values)
                if (known.first == name) row.Fail("two values are named " + name);
            values.values.emplace_back(name, value);
        }
        return std::make_unique<RecordedSheetMetalDefinition>(typeName, baseName, sheet, sketch, std::move(entities),
                                                              std::move(values));
    }

    std::shared_ptr<HostState> m_state;
    // Refers to the caller's text. PartFromText keeps both alive for the length of the read.
    const std::string& m_text;
    std::wstring m_title;
    std::shared_ptr<PartModel> m_part;
    // The number of features in the freshly created part, against which ReadFeature tests the
    // index.
    std::size_t m_systemCount = 0;
    std::size_t m_current = 0;
    // The offset of the first character not yet read. It moves in Next and nowhere else.
    std::size_t m_position = 0;
    // Counts the lines taken so far, so the first line is number 1 in messages.
    std::size_t m_line = 0;
    // The indexes of features saved as failed, which Read consults after the final rebuild.
    std::set<std::size_t> m_failed;
};

// Adds up the volumes of the solids. A solid whose volume the kernel cannot give adds nothing,
// both for the written and for the read part.
double VolumeOf(const std::vector<kernel::Shape>& solids) {
    double total = 0.0;
    for (const kernel::Shape& solid : solids) {
        auto v = kernel::volume(solid);
        if (v) total += *v;
    }
    return total;
}

// Counts faces solid by solid, so a face is counted for each solid that has it.
std::size_t FaceCountOf(const std::vector<kernel::Shape>& solids) {
    std::size_t count = 0;
    for (const kernel::Shape& solid : solids) count += kernel::Topology(solid).faces().size();
    return count;
}

/// Why the part read back differs from the part written; empty when it does not.
std::string Difference(const PartModel& written, const PartModel& read) {
    // Compares name, type and suppression of the features, sub-features included, and then the
    // resulting solids by number, faces and volume. It does not compare each value, so it shows
    // that the parts agree in outcome, not that they are identical.
    const std::vector<HostFeature*> a = written.AllFeatures();
    const std::vector<HostFeature*> b = read.AllFeatures();
    if (a.size() != b.size()) return "its history reads back with another number of features";
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Relies on both lists being in the same order, which holds when the history and its
        // sub-features were restored in the order of the file.
        if (a[i]->Name() != b[i]->Name() || a[i]->Definition().TypeName() != b[i]->Definition().TypeName() ||
            a[i]->suppressed != b[i]->suppressed)
            return "feature " + Utf8(a[i]->Name()) + " reads back otherwise";
    }
    const auto& before = written.Context()->Solids();
    const auto& after = read.Context()->Solids();
    if (before.size() != after.size()) return "it reads back with another number of bodies";
    if (FaceCountOf(before) != FaceCountOf(after)) return "it reads back with another number of faces";
    const double v0 = VolumeOf(before), v1 = VolumeOf(after);
    // The tolerance is relative: for a volume of 0.001 a difference up to 1e-12 passes. It allows
    // for rounding in the second rebuild. Two parts without any volume compare 0 > 0 and count as
    // equal.
    if (std::abs(v0 - v1) > 1e-9 * std::max(std::abs(v0), std::abs(v1))) return "it reads back with another volume";
    return {};
}

}  // namespace

// Compares the end of the path with the extension, ignoring case in the path. Just the path is
// lowered, so the constant itself has to be in lower case.
bool IsPartFilePath(const std::wstring& path) {
    const std::wstring extension = kPartFileExtension;
    // With "or equal" a name that consists of nothing but the extension is refused as well.
    if (path.size() <= extension.size()) return false;
    for (std::size_t i = 0; i < extension.size(); ++i)
        if (static_cast<wchar_t>(std::towlower(path[path.size() - extension.size() + i])) != extension[i]) return false;
    return true;
}

// Turns both sorts of exception from the writer into an error result, so callers need no try block
// of their own. A refusal is the part's doing and counts as an invalid argument; other exceptions
// count as a kernel failure.
kernel::Result<std::string> PartFileText(const PartModel& part) {
    if (part.type != hostapi::kDocumentPart)
        return kernel::makeError(kernel::ErrorCode::InvalidArgument, "only a part document is saved as a part file");
    try {
        return PartFileWriter(part).Write();
    } catch (const WriteRefusal& refusal) {
        return kernel::makeError(kernel::ErrorCode::InvalidArgument, "the part file cannot be written: " + refusal.message);
    } catch (const std::exception& error) {
        return kernel::makeError(kernel::ErrorCode::KernelFailure, std::string("the part file cannot be written: ") + error.what());
    }
}

// Builds a part from text without touching the disk, which lets WritePartFile test its text before
// it writes. The reader lives outside the try block so that the handlers can still reach it.
kernel::Result<std::shared_ptr<PartModel>> PartFromText(std::shared_ptr<HostState> state, const std::string& text,
                                                        std::wstring title) {
    PartFileReader reader(std::move(state), text, std::move(title));
    try {
        return reader.Read();
    } catch (const ReadProblem& problem) {
        // The reader may hold a half-built part, which must be closed before the error is
        // returned.
        reader.Discard();
        return kernel::makeError(kernel::ErrorCode::ReadFailed, "not a readable part file: " + problem.message);
    } catch (const std::exception& error) {
        reader.Discard();
        return kernel::makeError(kernel::ErrorCode::ReadFailed, std::string("not a readable part file: ") + error.what());
    }
}

// Writes the text, reads it back into a second part, compares the two and replaces the file last.
// A failure in any of the first three steps leaves an existing file as it was. Saving therefore
// costs a complete rebuild of the part.
kernel::Status WritePartFile(const PartModel& part, const std::filesystem::path& path) {
    auto text = PartFileText(part);
    if (!text) return text.error();
    // What is written must open into this part again; a part it would not is not written.
    auto check = PartFromText(part.State(), *text, part.title);
    if (!check)
        return kernel::makeError(kernel::ErrorCode::OperationFailed,
                                 "the part file would not open again (" + check.error().message + "); nothing is written");
    // The comparison comes before the second part is closed, since it looks at that part's
    // features and solids. Its result is a text of its own and outlives the part.
    const std::string difference = Difference(part, **check);
    (*check)->Close();
    if (!difference.empty())
        return kernel::makeError(kernel::ErrorCode::OperationFailed,
                                 "the part file would open into another part: " + difference + "; nothing is written");
    // The complete text is handed over in one call, after the last check that could refuse it.
    return kernel::replaceFileContents(path, *text);
}

// Checks existence, file type and size before it reads the content, so unsuitable paths are
// refused with a clear message and without loading anything.
kernel::Result<std::shared_ptr<PartModel>> ReadPartFile(std::shared_ptr<HostState> state,
                                                        const std::filesystem::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return kernel::makeError(kernel::ErrorCode::FileNotFound, "no such part file: " + path.string());
    // Refuses directories, pipes and devices, whose reported size says nothing about what a read
    // would give.
    if (!S_ISREG(status.st_mode))
        return kernel::makeError(kernel::ErrorCode::ReadFailed, "not a regular file: " + path.string());
    // Checked before the buffer is made, because its size comes from this number. The message
    // shows the limit in MiB, which the shift by 20 bits gives.
    if (static_cast<std::uintmax_t>(status.st_size) > kMaxPartFileBytes)
        return kernel::makeError(kernel::ErrorCode::ReadFailed, "the part file " + path.string() + " is larger than " +
                                                                    std::to_string(kMaxPartFileBytes >> 20) + " MiB");
    std::ifstream in(path, std::ios::binary);
    if (!in) return kernel::makeError(kernel::ErrorCode::ReadFailed, "cannot read " + path.string());
    std::string text;
    text.resize(static_cast<std::size_t>(status.st_size));
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file that became shorter since its size was asked for gives fewer bytes, and is refused
    // instead of being parsed with a tail of zero bytes.
    if (static_cast<std::size_t>(in.gcount()) != text.size())
        return kernel::makeError(kernel::ErrorCode::ReadFailed, "cannot read " + path.string());
    // The part's title is the file name without its extension, since the text itself holds no
    // title.
    auto part = PartFromText(std::move(state), text, winplatform::FileNameToWide(path.stem().string()));
    // Keeps the error code and puts the path before the message, which PartFromText cannot know.
    if (!part) return kernel::makeError(part.error().code, path.string() + ": " + part.error().message);
    return part;
}

}  // namespace hoststandin::detail
