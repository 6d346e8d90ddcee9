// One pass over the text of a Part 21 file, without recursion and in memory linear in the
// file, then a search for reference cycles in the part of the entity graph the kernel's reader
// walks: what shape representations and the relationships between them refer to, and the
// oriented edges, whose ends the parser itself follows while it links the entities.
#include "platform/kernel/StepTextScreen.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace kernel {
namespace {

constexpr std::uint64_t kLargestId = 2147483647;

/// The parser holds a token in a buffer that cannot grow: a string of more characters
/// between its quotes does not parse.
constexpr std::size_t kLongestString = 16380;

constexpr std::size_t npos = std::string_view::npos;

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

/// A token quoted in a message, cut short when it is long.
std::string quoted(std::string_view token) {
  constexpr std::size_t kShown = 24;
  return token.size() <= kShown ? std::string(token) : std::string(token.substr(0, kShown)) + "...";
}

struct Entity {
  std::uint32_t id = 0;
  std::size_t firstReference = 0;
  std::size_t referenceCount = 0;
  /// Whether the reader walks from this entity: a shape representation, a relationship
  /// between representations, or an oriented edge.
  bool walked = false;
  /// The kinds the parser's own check of the entities takes for granted.
  enum Kind : unsigned char { kOther, kEdgeCurve, kBareVertex, kDirection } kind = kOther;
};

Entity::Kind kindOf(std::string_view keyword) {
  if (equalsIgnoringCase(keyword, "EDGE_CURVE")) return Entity::kEdgeCurve;
  if (equalsIgnoringCase(keyword, "VERTEX")) return Entity::kBareVertex;
  if (equalsIgnoringCase(keyword, "DIRECTION")) return Entity::kDirection;
  return Entity::kOther;
}

bool containsIgnoringCase(std::string_view text, std::string_view part) {
  if (part.size() > text.size()) return false;
  for (std::size_t at = 0; at + part.size() <= text.size(); ++at)
    if (equalsIgnoringCase(text.substr(at, part.size()), part)) return true;
  return false;
}

/// The entity types (or the parts of a complex entity) the reader starts its walks from. A
/// shape representation names itself so in every schema (ADVANCED_BREP_SHAPE_REPRESENTATION,
/// SHAPE_REPRESENTATION_RELATIONSHIP, ...); dimensions, tolerances, styles and annotations
/// are reached from none of them.
bool isWalkedFrom(std::string_view keyword) {
  return containsIgnoringCase(keyword, "SHAPE_REPRESENTATION") || containsIgnoringCase(keyword, "REPRESENTATION_RELATIONSHIP") ||
         equalsIgnoringCase(keyword, "ORIENTED_EDGE");
}

/// An entity whose list of references names each element once: a shell its faces, a face its
/// bounds, a loop its edges. The reader's time grows with the square of a repeated element's
/// count, and a repeated one bounds or closes nothing a single one does not.
struct UniqueList {
  const char* keyword;
  const char* owner;    ///< as a message names the entity
  const char* element;  ///< what it lists
};

constexpr UniqueList kUniqueLists[] = {
    {"CLOSED_SHELL", "the shell", "face"},        {"OPEN_SHELL", "the shell", "face"},
    {"CONNECTED_FACE_SET", "the face set", "face"}, {"ADVANCED_FACE", "the face", "bound"},
    {"FACE_SURFACE", "the face", "bound"},         {"FACE", "the face", "bound"},
    {"EDGE_LOOP", "the loop", "edge"},
};

const UniqueList* uniqueListOf(std::string_view keyword) {
  for (const UniqueList& list : kUniqueLists)
    if (equalsIgnoringCase(keyword, list.keyword)) return &list;
  return nullptr;
}

class Screen {
public:
  Screen(std::string_view text, const StepTextLimits& limits) : m_text(text), m_limits(limits) {}

  Status run() {
    if (Status scanned = scan(); !scanned) return scanned;
    if (Status vertices = checkEdgeVertices(); !vertices) return vertices;
    return findCycle();
  }

private:
  Error refuse(const std::string& what) const { return refuseAt(m_line, what); }
  Error refuseAt(std::size_t line, const std::string& what) const {
    std::string where = "line " + std::to_string(line);
    if (m_inEntity) where += ", entity #" + std::to_string(m_entity.id);
    return makeError(ErrorCode::BadStepData, where + ": " + what);
  }

  void noteStatementStart(std::size_t i) {
    if (m_tokens > 0) return;
    m_statementStart = i;
    m_statementLine = m_line;
  }

  char at(std::size_t i) const { return i < m_text.size() ? m_text[i] : '\0'; }

  Status scan() {
    std::size_t i = 0;
    const std::size_t size = m_text.size();
    while (i < size) {
      const char c = m_text[i];
      if (c == '\n') {
        ++m_line;
        ++i;
      } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
        ++i;
      } else if (c == '/' && at(i + 1) == '*') {
        const std::size_t opened = m_line;
        i = skipPast(i + 2, "*/");
        if (i == npos) return refuseAt(opened, "a comment opened here is never closed (the file is cut short, or \"*/\" is missing)");
      } else if (c == '\'') {
        const std::size_t opened = m_line;
        const std::size_t start = i;
        noteStatementStart(i);
        i = skipString(i + 1);
        if (i == npos) return refuseAt(opened, "a string opened here is never closed (the file is cut short, or a quote is missing)");
        if (i - start - 2 > kLongestString)
          return refuseAt(opened, "a string of " + std::to_string(i - start - 2) + " characters, longer than the " +
                                      std::to_string(kLongestString) + " the reader takes");
        ++m_tokens;
      } else if (c == '"') {
        const std::size_t opened = m_line;
        noteStatementStart(i);
        const std::size_t start = i;
        i = skipPast(i + 1, "\"");
        if (i == npos) return refuseAt(opened, "a binary string opened here is never closed (the file is cut short)");
        if (i - start - 2 > kLongestString)
          return refuseAt(opened, "a binary string of " + std::to_string(i - start - 2) + " characters, longer than the " +
                                      std::to_string(kLongestString) + " the reader takes");
        ++m_tokens;
      } else if (c == '#') {
        noteStatementStart(i);
        if (Status ok = instanceName(i); !ok) return ok;
      } else if (c == '(') {
        noteStatementStart(i);
        if (m_inEntity && m_depth == 0 && m_entityKeyword.empty()) m_complex = true;
        if (++m_depth > m_limits.nesting)
          return refuse("lists nested more than " + std::to_string(m_limits.nesting) + " deep");
        // The parser's check of a direction reads its first ratio, there or not.
        if (m_inEntity && m_entity.kind == Entity::kDirection && m_depth == 2) {
          std::size_t next = i + 1;
          while (next < size && std::isspace(static_cast<unsigned char>(m_text[next]))) ++next;
          if (at(next) == ')') return refuse("the direction has no ratios");
        }
        m_listLengths.push_back(1);
        ++i;
      } else if (c == ')') {
        if (m_depth > 0) {
          --m_depth;
          m_listLengths.pop_back();
        }
        ++i;
      } else if (c == ',') {
        if (!m_listLengths.empty() && ++m_listLengths.back() > m_limits.listLength)
          return refuse("a list of more than " + std::to_string(m_limits.listLength) + " elements");
        ++i;
      } else if (c == ';') {
        if (Status ok = endStatement(i); !ok) return ok;
        ++i;
        // What follows the end (padding, an end-of-file mark) is nothing the parser reads.
        if (m_sawEnd) break;
      } else if (isDigit(c) || ((c == '-' || c == '+' || c == '.') && isDigit(at(i + 1)))) {
        noteStatementStart(i);
        if (Status ok = number(i); !ok) return ok;
      } else if (c == '.' && isLetter(at(i + 1))) {
        noteStatementStart(i);
        i = skipPast(i + 1, ".");  // an enumeration such as .T.
        if (i == npos) i = size;
        ++m_tokens;
      } else if (isLetter(c)) {
        noteStatementStart(i);
        if (Status ok = keyword(i); !ok) return ok;
      } else {
        noteStatementStart(i);
        ++i;
        ++m_tokens;
      }
    }
    return checkSections();
  }

  /// What a file must hold around its entities: the parser takes any lack of it for a text
  /// that is not STEP at all.
  Status checkSections() const {
    if (m_tokens > 0)
      return refuseAt(m_line, "the file ends inside a statement that began on line " + std::to_string(m_statementLine) +
                                  ": it is cut short");
    if (!m_sawHeader) return makeError(ErrorCode::BadStepData, "the file has no HEADER section");
    if (!m_sawData) return makeError(ErrorCode::BadStepData, "the file has no DATA section");
    const char* section = m_inData ? "DATA" : "HEADER";
    if (!m_sawEnd && m_openSection)
      return makeError(ErrorCode::BadStepData, "the file ends on line " + std::to_string(m_line) + " inside its " + section +
                                                   " section, without ENDSEC; and END-ISO-10303-21;: it is cut short");
    if (!m_sawEnd)
      return makeError(ErrorCode::BadStepData, "the file ends on line " + std::to_string(m_line) +
                                                   " without END-ISO-10303-21;: it is cut short");
    if (m_openSection)
      return makeError(ErrorCode::BadStepData, std::string("the ") + section + " section is not closed by ENDSEC; before END-ISO-10303-21;");
    return {};
  }

  /// The position after the first end at or after from, counting lines; npos when there is none.
  std::size_t skipPast(std::size_t from, std::string_view end) {
    const std::size_t found = m_text.find(end, from);
    if (found == std::string_view::npos) return npos;
    const std::size_t stop = found + end.size();
    countLines(from, stop);
    return stop;
  }

  /// Past the closing quote of a string; a doubled quote stands for one quote. npos when the
  /// string is never closed.
  std::size_t skipString(std::size_t from) {
    std::size_t i = from;
    while (true) {
      const std::size_t quote = m_text.find('\'', i);
      if (quote == std::string_view::npos) return npos;
      if (at(quote + 1) == '\'') {
        i = quote + 2;
        continue;
      }
      countLines(from, quote + 1);
      return quote + 1;
    }
  }

  void countLines(std::size_t from, std::size_t to) {
    for (std::size_t k = from; k < to; ++k)
      if (m_text[k] == '\n') ++m_line;
  }

  Status instanceName(std::size_t& i) {
    std::size_t end = i + 1;
    while (end < m_text.size() && isDigit(m_text[end])) ++end;
    const std::string_view digits = m_text.substr(i + 1, end - i - 1);
    i = end;
    if (digits.empty()) {
      ++m_tokens;
      return {};
    }
    std::uint64_t value = 0;
    for (char d : digits) {
      value = value * 10 + static_cast<std::uint64_t>(d - '0');
      if (value > kLargestId) return refuse("the entity id #" + quoted(digits) + " is beyond 2147483647");
    }
    const auto id = static_cast<std::uint32_t>(value);
    if (m_tokens == 0 && m_depth == 0) {
      // An instance name opening a statement names the entity it defines.
      m_inEntity = true;
      m_entity = Entity{id, m_references.size(), 0, false, Entity::kOther};
      m_entityKeyword.clear();
      m_listed.clear();
    } else if (m_inEntity) {
      if (m_uniqueList != nullptr && m_depth == 2 && !m_listed.insert(id).second)
        return refuse(std::string(m_uniqueList->owner) + " lists the " + m_uniqueList->element + " #" + std::to_string(id) +
                      " more than once");
      m_references.push_back(id);
      ++m_entity.referenceCount;
    }
    ++m_tokens;
    return {};
  }

  Status number(std::size_t& i) {
    std::size_t end = i;
    if (m_text[end] == '-' || m_text[end] == '+') ++end;
    while (end < m_text.size() && isDigit(m_text[end])) ++end;
    if (at(end) == '.') {
      ++end;
      while (end < m_text.size() && isDigit(m_text[end])) ++end;
    }
    if ((at(end) == 'E' || at(end) == 'e') &&
        (isDigit(at(end + 1)) || ((at(end + 1) == '-' || at(end + 1) == '+') && isDigit(at(end + 2))))) {
      end += 2;
      while (end < m_text.size() && isDigit(m_text[end])) ++end;
    }
    const std::string_view token = m_text.substr(i, end - i);
    i = end;
    ++m_tokens;
    const std::string copy(token);
    const double value = std::strtod(copy.c_str(), nullptr);
    if (!std::isfinite(value)) return refuse("the number " + quoted(token) + " is not finite");
    return {};
  }

  Status keyword(std::size_t& i) {
    std::size_t end = i;
    while (end < m_text.size() && (isLetter(m_text[end]) || isDigit(m_text[end]))) ++end;
    const std::string_view word = m_text.substr(i, end - i);
    i = end;
    ++m_tokens;
    std::size_t next = end;
    while (next < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[next]))) ++next;
    const bool opensList = at(next) == '(';
    if (!opensList && (equalsIgnoringCase(word, "nan") || equalsIgnoringCase(word, "inf") ||
                       equalsIgnoringCase(word, "infinity")))
      return refuse("the number " + quoted(word) + " is not finite");
    if (m_inEntity && m_depth == 0 && m_entityKeyword.empty()) {
      m_entityKeyword = std::string(word);
      m_uniqueList = uniqueListOf(word);
      m_entity.kind = kindOf(word);
    }
    // The type of a simple entity stands before its parameters; those of a complex entity
    // one level in, each with its own list.
    if (m_inEntity && opensList && (m_depth == 0 || (m_depth == 1 && m_complex)) && isWalkedFrom(word)) m_entity.walked = true;
    return {};
  }

  /// Ends the statement whose ';' is at end; a statement of its own (HEADER, DATA, ENDSEC,
  /// END-ISO-10303-21) opens or closes a section.
  Status endStatement(std::size_t end) {
    if (m_inEntity) m_entities.push_back(m_entity);
    else if (m_tokens > 0) {
      std::string_view statement = m_text.substr(m_statementStart, end - m_statementStart);
      while (!statement.empty() && std::isspace(static_cast<unsigned char>(statement.back()))) statement.remove_suffix(1);
      if (equalsIgnoringCase(statement, "HEADER")) {
        m_sawHeader = true;
        m_openSection = true;
        m_inData = false;
      } else if (equalsIgnoringCase(statement, "DATA")) {
        if (!m_sawHeader) return refuseAt(m_statementLine, "the file has no HEADER section before its DATA section");
        m_sawData = true;
        m_openSection = true;
        m_inData = true;
      } else if (equalsIgnoringCase(statement, "ENDSEC")) {
        m_openSection = false;
      } else if (equalsIgnoringCase(statement, "END-ISO-10303-21")) {
        m_sawEnd = true;
      }
    }
    m_inEntity = false;
    m_complex = false;
    m_uniqueList = nullptr;
    m_tokens = 0;
    m_depth = 0;
    m_listLengths.clear();
    m_listed.clear();
    return {};
  }

  /// The parser's check of an edge curve takes its ends for vertex points and reads their
  /// points: a bare VERTEX there crashes it, wherever the edge stands.
  Status checkEdgeVertices() const {
    std::unordered_map<std::uint32_t, std::size_t> indexOf;
    for (std::size_t k = 0; k < m_entities.size(); ++k)
      if (m_entities[k].kind == Entity::kBareVertex) indexOf.emplace(m_entities[k].id, k);
    if (indexOf.empty()) return {};
    for (const Entity& entity : m_entities) {
      if (entity.kind != Entity::kEdgeCurve) continue;
      for (std::size_t k = 0; k < 2 && k < entity.referenceCount; ++k) {
        const std::uint32_t vertex = m_references[entity.firstReference + k];
        if (indexOf.count(vertex) != 0)
          return makeError(ErrorCode::BadStepData, "entity #" + std::to_string(entity.id) + ": the edge has the VERTEX #" +
                                                       std::to_string(vertex) + " as its " + (k == 0 ? "start" : "end") +
                                                       ", without a point, where a vertex point belongs");
      }
    }
    return {};
  }

  /// Depth-first over the references from every entity the reader walks from, with an
  /// explicit stack: a reference to an entity still on the stack closes a cycle. A cycle that
  /// no such walk reaches (a dimension that names itself, as AP242 allows) is no harm to the
  /// reader. References to ids nothing defines are the parser's to report.
  Status findCycle() const {
    std::unordered_map<std::uint32_t, std::size_t> indexOf;
    indexOf.reserve(m_entities.size());
    for (std::size_t k = 0; k < m_entities.size(); ++k) indexOf.emplace(m_entities[k].id, k);

    enum : unsigned char { kUnseen, kOnStack, kDone };
    std::vector<unsigned char> state(m_entities.size(), kUnseen);
    std::vector<std::pair<std::size_t, std::size_t>> stack;  // entity, next reference to follow
    for (std::size_t root = 0; root < m_entities.size(); ++root) {
      if (state[root] != kUnseen || !m_entities[root].walked) continue;
      stack.emplace_back(root, 0);
      state[root] = kOnStack;
      while (!stack.empty()) {
        auto& [current, next] = stack.back();
        const Entity& entity = m_entities[current];
        if (next == entity.referenceCount) {
          state[current] = kDone;
          stack.pop_back();
          continue;
        }
        const std::uint32_t target = m_references[entity.firstReference + next++];
        const auto found = indexOf.find(target);
        if (found == indexOf.end()) continue;
        if (state[found->second] == kOnStack) return describeCycle(stack, found->second);
        if (state[found->second] == kUnseen) {
          state[found->second] = kOnStack;
          stack.emplace_back(found->second, 0);
        }
      }
    }
    return {};
  }

  Error describeCycle(const std::vector<std::pair<std::size_t, std::size_t>>& stack, std::size_t closing) const {
    const std::uint32_t first = m_entities[closing].id;
    if (stack.back().first == closing) return makeError(ErrorCode::BadStepData, "entity #" + std::to_string(first) + " refers to itself");
    std::size_t start = stack.size();
    while (start > 0 && stack[start - 1].first != closing) --start;
    if (start > 0) --start;
    constexpr std::size_t kShown = 8;
    std::string path;
    for (std::size_t k = start; k < stack.size() && k < start + kShown; ++k)
      path += "#" + std::to_string(m_entities[stack[k].first].id) + " -> ";
    if (stack.size() - start > kShown) path += "... -> ";
    path += "#" + std::to_string(first);
    return makeError(ErrorCode::BadStepData, "entities refer to each other in a cycle: " + path);
  }

  std::string_view m_text;
  StepTextLimits m_limits;
  std::size_t m_line = 1;
  int m_depth = 0;
  std::vector<std::size_t> m_listLengths;
  std::size_t m_tokens = 0;  ///< tokens of the current statement so far
  bool m_inEntity = false;
  bool m_complex = false;  ///< the current statement is a complex entity, (A(...) B(...))
  Entity m_entity;
  std::string m_entityKeyword;
  const UniqueList* m_uniqueList = nullptr;  ///< the current entity's list that names each element once
  std::unordered_set<std::uint32_t> m_listed;
  std::size_t m_statementStart = 0;
  std::size_t m_statementLine = 1;
  bool m_sawHeader = false;
  bool m_sawData = false;
  bool m_sawEnd = false;
  bool m_openSection = false;
  bool m_inData = false;
  std::vector<Entity> m_entities;
  std::vector<std::uint32_t> m_references;
};

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

/// The parser's own buffer takes a comment of this many characters; longer ones are blanked.
constexpr std::size_t kLongestComment = 16000;

/// Goes over the text as the parser splits it, calling onComment(start, end) for each comment
/// (from its "/*" to past its "*/") and onSpace(position) for each form feed or vertical tab
/// outside strings and comments.
template <typename Comment, typename Space>
void forEachCommentAndPageBreak(std::string_view text, Comment onComment, Space onSpace) {
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      const std::size_t close = text.find("*/", i + 2);
      const std::size_t end = close == npos ? text.size() : close + 2;
      onComment(i, end);
      i = end;
    } else if (c == '\'' || c == '"') {
      std::size_t close = text.find(c, i + 1);
      while (c == '\'' && close != npos && close + 1 < text.size() && text[close + 1] == '\'') close = text.find(c, close + 2);
      i = close == npos ? text.size() : close + 1;
    } else {
      if (c == '\f' || c == '\v') onSpace(i);
      ++i;
    }
  }
}

}  // namespace

Status screenStepText(std::string_view text, const StepTextLimits& limits) { return Screen(text, limits).run(); }

std::optional<std::string> stepTextForParser(std::string_view text) {
  const bool marked = text.substr(0, kByteOrderMark.size()) == kByteOrderMark;
  if (marked) text.remove_prefix(kByteOrderMark.size());
  bool longComment = false;
  bool pageBreaks = false;
  forEachCommentAndPageBreak(
      text, [&](std::size_t start, std::size_t end) { longComment = longComment || end - start > kLongestComment; },
      [&](std::size_t) { pageBreaks = true; });
  if (!marked && !longComment && !pageBreaks) return std::nullopt;
  // A comment becomes one space and its line ends, so that the parser's line numbers stay
  // those of the file.
  std::string parsed;
  parsed.reserve(text.size());
  std::size_t copied = 0;
  forEachCommentAndPageBreak(
      text,
      [&](std::size_t start, std::size_t end) {
        if (!longComment) return;
        parsed.append(text.substr(copied, start - copied));
        parsed += ' ';
        for (std::size_t k = start; k < end; ++k)
          if (text[k] == '\n') parsed += '\n';
        copied = end;
      },
      [&](std::size_t at) {
        parsed.append(text.substr(copied, at - copied));
        parsed += ' ';
        copied = at + 1;
      });
  parsed.append(text.substr(copied));
  return parsed;
}

}  // namespace kernel
