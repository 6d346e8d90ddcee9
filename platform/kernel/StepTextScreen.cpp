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
};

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

class Screen {
public:
  Screen(std::string_view text, const StepTextLimits& limits) : m_text(text), m_limits(limits) {}

  Status run() {
    if (Status scanned = scan(); !scanned) return scanned;
    return findCycle();
  }

private:
  Error refuse(const std::string& what) const {
    std::string where = "line " + std::to_string(m_line);
    if (m_inEntity) where += ", entity #" + std::to_string(m_entity.id);
    return makeError(ErrorCode::BadStepData, where + ": " + what);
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
        i = skipPast(i + 2, "*/");
      } else if (c == '\'') {
        i = skipString(i + 1);
        ++m_tokens;
      } else if (c == '"') {
        i = skipPast(i + 1, "\"");
        ++m_tokens;
      } else if (c == '#') {
        if (Status ok = instanceName(i); !ok) return ok;
      } else if (c == '(') {
        if (m_inEntity && m_depth == 0 && m_entityKeyword.empty()) m_complex = true;
        if (++m_depth > m_limits.nesting)
          return refuse("lists nested more than " + std::to_string(m_limits.nesting) + " deep");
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
        endStatement();
        ++i;
      } else if (isDigit(c) || ((c == '-' || c == '+' || c == '.') && isDigit(at(i + 1)))) {
        if (Status ok = number(i); !ok) return ok;
      } else if (c == '.' && isLetter(at(i + 1))) {
        i = skipPast(i + 1, ".");  // an enumeration such as .T.
        ++m_tokens;
      } else if (isLetter(c)) {
        if (Status ok = keyword(i); !ok) return ok;
      } else {
        ++i;
        ++m_tokens;
      }
    }
    endStatement();
    return {};
  }

  /// The position after the first end at or after from, counting lines; the end of the
  /// text when there is none (the parser reports what is left open).
  std::size_t skipPast(std::size_t from, std::string_view end) {
    const std::size_t found = m_text.find(end, from);
    const std::size_t stop = found == std::string_view::npos ? m_text.size() : found + end.size();
    countLines(from, stop);
    return stop;
  }

  /// Past the closing quote of a string; a doubled quote stands for one quote.
  std::size_t skipString(std::size_t from) {
    std::size_t i = from;
    while (true) {
      const std::size_t quote = m_text.find('\'', i);
      if (quote == std::string_view::npos) {
        countLines(from, m_text.size());
        return m_text.size();
      }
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
      m_entity = Entity{id, m_references.size(), 0, false};
      m_entityKeyword.clear();
      m_shellFaces.clear();
    } else if (m_inEntity) {
      if (m_isShell && m_depth == 2 && !m_shellFaces.insert(id).second)
        return refuse("the shell lists the face #" + std::to_string(id) + " more than once");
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
      m_isShell = equalsIgnoringCase(word, "CLOSED_SHELL") || equalsIgnoringCase(word, "OPEN_SHELL");
    }
    // The type of a simple entity stands before its parameters; those of a complex entity
    // one level in, each with its own list.
    if (m_inEntity && opensList && (m_depth == 0 || (m_depth == 1 && m_complex)) && isWalkedFrom(word)) m_entity.walked = true;
    return {};
  }

  void endStatement() {
    if (m_inEntity) m_entities.push_back(m_entity);
    m_inEntity = false;
    m_complex = false;
    m_isShell = false;
    m_tokens = 0;
    m_depth = 0;
    m_listLengths.clear();
    m_shellFaces.clear();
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
  bool m_isShell = false;
  std::unordered_set<std::uint32_t> m_shellFaces;
  std::vector<Entity> m_entities;
  std::vector<std::uint32_t> m_references;
};

}  // namespace

Status screenStepText(std::string_view text, const StepTextLimits& limits) { return Screen(text, limits).run(); }

}  // namespace kernel
