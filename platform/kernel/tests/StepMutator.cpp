// The damage done statement by statement on the text of a sound file.
#include "platform/kernel/tests/StepMutator.h"

#include <algorithm>
#include <cctype>
#include <regex>
#include <stdexcept>

namespace kerneltest {
namespace {

constexpr int kDeepNesting = 70000;
// The variant's name in mutate says "a million times more" in words, so a change here has to be
// made there too.
constexpr int kShellRepeats = 1000000;

/// The references (#n) of a statement's text after its own id, in order.
std::vector<long long> referencesIn(const std::string& text) {
  std::vector<long long> found;
  // Starting at the equals sign skips the statement's own id: "#12 = EDGE_LOOP('',(#13,#14));"
  // gives 13 and 14. Text without an equals sign is searched from its beginning.
  const std::size_t equals = text.find('=');
  for (std::size_t i = equals == std::string::npos ? 0 : equals; i < text.size(); ++i) {
    if (text[i] != '#' || i + 1 >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i + 1]))) continue;
    // stoll stops at the first character that is not a digit, so the rest of the statement can be
    // handed over as it is.
    found.push_back(std::stoll(text.substr(i + 1)));
  }
  return found;
}

/// text with the n-th reference after the statement's own id (0 the first) made to point to target.
std::string withReference(const std::string& text, std::size_t n, long long target) {
  std::size_t seen = 0;
  // References are counted the same way as in referencesIn, so an index worked out from its result
  // fits here. Text without an equals sign never enters the loop and ends in the exception.
  for (std::size_t i = text.find('='); i < text.size(); ++i) {
    if (text[i] != '#' || !std::isdigit(static_cast<unsigned char>(text[i + 1]))) continue;
    std::size_t end = i + 1;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
    // The count goes up at each reference passed. With n 0 and target 7, "#20 =
    // ORIENTED_EDGE('',*,*,#21,.T.);" becomes "#20 = ORIENTED_EDGE('',*,*,#7,.T.);".
    if (seen++ == n) return text.substr(0, i + 1) + std::to_string(target) + text.substr(end);
  }
  throw std::runtime_error("no such reference in " + text);
}

/// text with every #from as #to, whole numbers only.
std::string renumbered(const std::string& text, long long from, const std::string& to) {
  // The lookahead keeps #12 from matching the start of #123. The statement's own id is replaced as
  // well as references to it, so applying this to the whole file keeps it consistent.
  return std::regex_replace(text, std::regex("#" + std::to_string(from) + "(?![0-9])"), "#" + to);
}

}  // namespace

const char* damageName(Damage damage) {
  switch (damage) {
    case Damage::DeletedEntity: return "deleted entity";
    case Damage::DanglingReference: return "dangling reference";
    case Damage::WrongTypeReference: return "wrong-type reference";
    case Damage::SelfReference: return "self reference";
    case Damage::DeepNesting: return "deep nesting";
    case Damage::HugeId: return "huge id";
    case Damage::NonFiniteCoordinate: return "non-finite coordinate";
    case Damage::HugeCoordinate: return "huge coordinate";
    case Damage::UnknownUnit: return "unknown unit";
    case Damage::RepeatedShellFace: return "repeated shell face";
    case Damage::Truncated: return "truncated";
  }
  // Reached just for a value that is none of the enumerators. The switch has no default, so a
  // compiler that warns about unhandled enumerators can point out a new kind of damage.
  return "?";
}

// Cuts the text after each semicolon and keeps the white space in front of a statement with it, so
// that joining the statements gives the sound text back character for character. The other methods
// then work with indexes into m_statements.
StepMutator::StepMutator(const std::string& sound, std::uint32_t seed) : m_random(seed) {
  std::size_t start = 0;
  bool inString = false;
  for (std::size_t i = 0; i < sound.size(); ++i) {
    // A semicolon inside a quoted string does not end a statement. An apostrophe written doubled
    // within a string flips the flag twice and so leaves it as it was.
    if (sound[i] == '\'') inString = !inString;
    if (inString || sound[i] != ';') continue;
    Statement statement;
    statement.text = sound.substr(start, i + 1 - start);
    // A statement usually begins with the line break that followed the one before, so the leading
    // white space is passed over before looking for '#'. Header and section lines have no '#'
    // there and keep id -1.
    const std::size_t first = statement.text.find_first_not_of(" \r\n\t");
    if (first != std::string::npos && statement.text[first] == '#') {
      statement.id = std::stoll(statement.text.substr(first + 1));
      std::size_t type = statement.text.find('=') + 1;
      while (type < statement.text.size() && statement.text[type] == ' ') ++type;
      // For "#15 = PLANE('',#16);" this takes "PLANE". A complex entity has an opening parenthesis
      // here, so the scan ends at once and the type stays empty.
      std::size_t end = type;
      while (end < statement.text.size() && (std::isalnum(static_cast<unsigned char>(statement.text[end])) || statement.text[end] == '_'))
        ++end;
      statement.type = statement.text.substr(type, end - type);
    }
    m_statements.push_back(statement);
    start = i + 1;
  }
  // Whatever follows the last semicolon, such as a final line break, is kept as a statement
  // without an id, or the joined text would be shorter than the sound one.
  Statement rest;
  rest.text = sound.substr(start);
  m_statements.push_back(rest);
  // mutate takes the front of the closed shells whatever the damage asked for, so a file without
  // one has to be turned away here.
  if (entitiesOfType("ORIENTED_EDGE").empty() || entitiesOfType("CLOSED_SHELL").empty())
    throw std::runtime_error("the sound file is not a solid as our writer writes it");
}

std::string StepMutator::join(const std::vector<Statement>& statements) const {
  std::string text;
  // Nothing goes between the statements, as each still carries its own white space.
  for (const Statement& s : statements) text += s.text;
  return text;
}

// Gives positions in m_statements, not entity ids, in the order of the file. Complex entities have
// an empty type and are not found by keyword.
std::vector<std::size_t> StepMutator::entitiesOfType(const std::string& type) const {
  std::vector<std::size_t> found;
  for (std::size_t i = 0; i < m_statements.size(); ++i)
    if (m_statements[i].id >= 0 && m_statements[i].type == type) found.push_back(i);
  return found;
}

std::vector<std::size_t> StepMutator::referencedEntities() const {
  std::vector<long long> referenced;
  for (const Statement& s : m_statements)
    if (s.id >= 0)
      for (long long id : referencesIn(s.text)) referenced.push_back(id);
  // Sorting is what allows the binary search below. Repeated ids can stay, because the second loop
  // walks the statements: an entity referred to ten times is listed once and is no likelier to be
  // picked, and ids that nothing defines drop out.
  std::sort(referenced.begin(), referenced.end());
  std::vector<std::size_t> found;
  for (std::size_t i = 0; i < m_statements.size(); ++i)
    if (m_statements[i].id >= 0 && std::binary_search(referenced.begin(), referenced.end(), m_statements[i].id))
      found.push_back(i);
  return found;
}

std::size_t StepMutator::pick(const std::vector<std::size_t>& from) {
  // With an empty list, size() - 1 would wrap round to a huge upper bound and the index would lie
  // outside the list.
  if (from.empty()) throw std::runtime_error("nothing to pick from");
  // Each call advances the generator, so adding, removing or reordering picks changes the choices
  // made after them for the same seed.
  return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(m_random)];
}

std::string StepMutator::withStatement(std::size_t index, const std::string& text) const {
  // Works on a copy, so every variant starts from the sound statements and holds one damage, not
  // the sum of those before it. An empty text takes the statement out.
  std::vector<Statement> changed = m_statements;
  changed[index].text = text;
  return join(changed);
}

std::vector<MutatedFile> StepMutator::mutate(Damage damage) {
  std::vector<MutatedFile> files;
  const auto idOf = [&](std::size_t index) { return m_statements[index].id; };
  const auto label = [&](std::size_t index) { return "#" + std::to_string(idOf(index)) + " " + m_statements[index].type; };
  long long largestId = 0;
  // Used to form an id that is not defined: with 350 as the largest, the dangling reference
  // becomes #1350. The -1 of lines around the entities cannot win against the starting 0.
  for (const Statement& s : m_statements) largestId = std::max(largestId, s.id);
  const std::size_t shell = entitiesOfType("CLOSED_SHELL").front();

  switch (damage) {
    case Damage::DeletedEntity: {
      // The elements of a braced list are evaluated from left to right, so the three picks draw
      // from the generator in a fixed order. The first takes out part of the solid's boundary; the
      // other two may hit any entity that is referred to.
      for (std::size_t index : {pick(entitiesOfType("ORIENTED_EDGE")), pick(referencedEntities()), pick(referencedEntities())})
        files.push_back({"deleted " + label(index), withStatement(index, "")});
      break;
    }
    case Damage::DanglingReference: {
      for (std::size_t index : {pick(entitiesOfType("ORIENTED_EDGE")), pick(entitiesOfType("FACE_BOUND")),
                                pick(entitiesOfType("EDGE_CURVE"))})
        files.push_back({label(index) + " refers to #" + std::to_string(largestId + 1000),
                         withStatement(index, withReference(m_statements[index].text, 0, largestId + 1000))});
      break;
    }
    case Damage::WrongTypeReference: {
      // The first reference of an oriented edge is its edge, the start and end vertices being
      // written as '*', so replacing reference 0 puts a point where an edge belongs.
      const std::size_t edge = pick(entitiesOfType("ORIENTED_EDGE"));
      const std::size_t point = pick(entitiesOfType("CARTESIAN_POINT"));
      files.push_back({label(edge) + " of the point #" + std::to_string(idOf(point)),
                       withStatement(edge, withReference(m_statements[edge].text, 0, idOf(point)))});
      const std::size_t bound = pick(entitiesOfType("FACE_BOUND"));
      const std::size_t plane = pick(entitiesOfType("PLANE"));
      files.push_back({label(bound) + " of the plane #" + std::to_string(idOf(plane)),
                       withStatement(bound, withReference(m_statements[bound].text, 0, idOf(plane)))});
      const std::size_t face = pick(entitiesOfType("ADVANCED_FACE"));
      const std::size_t loop = pick(entitiesOfType("EDGE_LOOP"));
      // A face lists its bounds first and its surface last, so the last reference is the one to
      // replace: with four references that is index 3. Replacing index 0 would damage a bound
      // instead.
      const std::size_t references = referencesIn(m_statements[face].text).size();
      files.push_back({label(face) + " on the edge loop #" + std::to_string(idOf(loop)),
                       withStatement(face, withReference(m_statements[face].text, references - 1, idOf(loop)))});
      break;
    }
    case Damage::SelfReference: {
      const std::size_t edge = pick(entitiesOfType("ORIENTED_EDGE"));
      files.push_back({label(edge) + " of itself", withStatement(edge, withReference(m_statements[edge].text, 0, idOf(edge)))});
      const std::size_t bound = pick(entitiesOfType("FACE_BOUND"));
      files.push_back({label(bound) + " of itself", withStatement(bound, withReference(m_statements[bound].text, 0, idOf(bound)))});
      // A cycle through two entities, which a check for an entity naming itself would not notice.
      // Both statements change, so the copy is edited here instead of through withStatement. At
      // least two oriented edges are needed.
      const std::vector<std::size_t> edges = entitiesOfType("ORIENTED_EDGE");
      std::vector<Statement> changed = m_statements;
      changed[edges[0]].text = withReference(changed[edges[0]].text, 0, idOf(edges[1]));
      changed[edges[1]].text = withReference(changed[edges[1]].text, 0, idOf(edges[0]));
      files.push_back({label(edges[0]) + " and " + label(edges[1]) + " of each other", join(changed)});
      break;
    }
    case Damage::DeepNesting: {
      // The first depth is far beyond anything a recursive parser could be expected to hold on its
      // stack; 100 is a little over the 64 named in the expected refusal, so the limit itself is
      // tried too.
      for (int depth : {kDeepNesting, 100}) {
        const std::size_t point = pick(entitiesOfType("CARTESIAN_POINT"));
        std::string text = m_statements[point].text;
        const std::size_t open = text.find(",(") + 2;  // into the list of coordinates
        const std::size_t close = text.rfind(')');
        // The new opening parentheses go in front of the first coordinate and the closing ones
        // after the list's own, so they balance and depth is the sole fault. At depth 2,
        // "('',(1.,2.,3.));" becomes "('',(((1.,2.,3.))));".
        text = text.substr(0, open) + std::string(depth, '(') + text.substr(open, close - open) + std::string(depth, ')') +
               text.substr(close);
        files.push_back({label(point) + " nested " + std::to_string(depth) + " deep", withStatement(point, text)});
      }
      break;
    }
    case Damage::HugeId: {
      // The first is 2^31, one more than a signed 32-bit number holds. The second is 2^32 + 1,
      // which would turn into 1 if cut to 32 bits and could then pass for another entity.
      for (const char* id : {"2147483648", "4294967297"})
        files.push_back({std::string("an extra entity #") + id,
                         withStatement(shell, m_statements[shell].text + "\n#" + id + " = CARTESIAN_POINT('',(0.,0.,0.));")});
      const std::size_t point = pick(referencedEntities());
      std::vector<Statement> changed = m_statements;
      // Definition and references change together, so no reference dangles and the size of the
      // number is the one thing wrong.
      for (Statement& s : changed) s.text = renumbered(s.text, idOf(point), "2147483655");
      files.push_back({label(point) + " renumbered #2147483655", join(changed)});
      break;
    }
    case Damage::NonFiniteCoordinate:
    case Damage::HugeCoordinate: {
      // Kept as text and written in unparsed. 1.E999 is too large for a double and overflows,
      // while 1.E308 still fits in one, so it passes a test for finiteness and has to be caught by
      // its size.
      const std::vector<const char*> values = damage == Damage::NonFiniteCoordinate
                                                  ? std::vector<const char*>{"NaN", "inf", "1.E999", "-1E999"}
                                                  : std::vector<const char*>{"1.E308", "-1.E300", "1.E50"};
      for (const char* value : values) {
        const std::size_t point = pick(entitiesOfType("CARTESIAN_POINT"));
        std::string text = m_statements[point].text;
        const std::size_t open = text.find(",(") + 2;  // the first coordinate
        // The first coordinate ends at a comma, or at the closing parenthesis if it stands alone.
        // With NaN, "(1.,2.,3.)" becomes "(NaN,2.,3.)".
        const std::size_t comma = text.find_first_of(",)", open);
        text = text.substr(0, open) + value + text.substr(comma);
        files.push_back({label(point) + " at " + value, withStatement(point, text)});
      }
      break;
    }
    case Damage::UnknownUnit: {
      // One past the last index stands for "not found". The length unit is a complex entity with
      // an empty type, so it is searched for by its text; if several match, the last one is taken.
      std::size_t unit = m_statements.size();
      for (std::size_t i = 0; i < m_statements.size(); ++i)
        if (m_statements[i].text.find("LENGTH_UNIT()") != std::string::npos) unit = i;
      if (unit == m_statements.size()) throw std::runtime_error("the sound file has no length unit");
      const std::string text = m_statements[unit].text;
      const std::size_t si = text.find("SI_UNIT(");
      const std::size_t end = text.find(')', si) + 1;
      // The first names no SI unit at all; the other two are real SI units, but of mass and of
      // time, in a place that calls for a length.
      for (const char* replacement : {"SI_UNIT(.MILLI.,.FURLONG.)", "SI_UNIT($,.GRAM.)", "SI_UNIT(.KILO.,.SECOND.)"})
        files.push_back({std::string("the length unit as ") + replacement,
                         withStatement(unit, text.substr(0, si) + replacement + text.substr(end))});
      // The unit taken out of the context's list of units: the context gives no length unit.
      const std::string unitId = "#" + std::to_string(idOf(unit));
      for (std::size_t i = 0; i < m_statements.size(); ++i) {
        std::string context = m_statements[i].text;
        const std::size_t list = context.find("GLOBAL_UNIT_ASSIGNED_CONTEXT((");
        if (list == std::string::npos) continue;
        const std::size_t open = list + std::string("GLOBAL_UNIT_ASSIGNED_CONTEXT((").size();
        // The list holds plain references without parentheses of their own, so the first closing
        // one ends it.
        const std::size_t close = context.find(')', open);
        std::string kept;
        std::size_t from = open;
        while (from < close) {
          std::size_t comma = context.find(',', from);
          // The last item has no comma of its own within the list; without this limit it would run
          // on to a comma further along in the statement.
          if (comma == std::string::npos || comma > close) comma = close;
          std::string item = context.substr(from, comma - from);
          // White space or a line break around an item would otherwise keep it from being equal to
          // unitId.
          item.erase(std::remove_if(item.begin(), item.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); }),
                     item.end());
          // The comma goes before an item just when one was kept already, so dropping the first or
          // last leaves none dangling: "#5,#6,#7" without #5 gives "#6,#7".
          if (item != unitId) kept += (kept.empty() ? "" : ",") + item;
          from = comma + 1;
        }
        context.replace(open, close - open, kept);
        files.push_back({"no length unit in the context", withStatement(i, context)});
      }
      break;
    }
    case Damage::RepeatedShellFace: {
      std::string text = m_statements[shell].text;
      const std::size_t list = text.find("(#");
      const std::vector<long long> faces = referencesIn(text);
      std::string repeats;
      // Each repeat ends in a comma, so the run can be put straight in front of the first face:
      // "(#17,#18)" becomes "(#17,#17,...,#17,#18)". At four characters a repeat, that is about 4
      // MB of text.
      for (int i = 0; i < kShellRepeats; ++i) repeats += "#" + std::to_string(faces.front()) + ",";
      text.insert(list + 1, repeats);
      files.push_back({"the closed shell listing #" + std::to_string(faces.front()) + " a million times more",
                       withStatement(shell, text)});
      break;
    }
    case Damage::Truncated: {
      const std::string text = join(m_statements);
      for (int i = 0; i < 3; ++i) {
        // At least two characters are always cut off. In a text ending in a semicolon and a line
        // break, losing just the line break would leave the file whole. For 20000 characters the
        // length lies between 2000 and 19998.
        const std::size_t length = std::uniform_int_distribution<std::size_t>(text.size() / 10, text.size() - 2)(m_random);
        files.push_back({"cut at " + std::to_string(length) + " of " + std::to_string(text.size()) + " characters",
                         text.substr(0, length)});
      }
      break;
    }
  }
  return files;
}

}  // namespace kerneltest
