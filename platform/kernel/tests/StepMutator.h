// A deterministic generator of damaged STEP files, made from the text of a sound one: each
// kind of damage that has crashed or hung STEP readers, a few seeded variants of each.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace kerneltest {

enum class Damage {
  DeletedEntity,         ///< an entity that others refer to taken out
  DanglingReference,     ///< a reference to an id nothing defines
  WrongTypeReference,    ///< a reference to an entity of another type
  SelfReference,         ///< an oriented edge or face bound that is its own part, or two of each other
  DeepNesting,           ///< a coordinate list nested 70,000 deep
  HugeId,                ///< an entity numbered 2^31 or more
  NonFiniteCoordinate,   ///< NaN, inf, 1E999
  HugeCoordinate,        ///< 1e308 and its like
  UnknownUnit,           ///< a length unit the reader does not know, or none
  RepeatedShellFace,     ///< a closed shell listing one face a million times
  Truncated,             ///< the file cut short
};

const char* damageName(Damage damage);

struct MutatedFile {
  std::string name;  ///< says what was done, for the test's messages
  std::string text;
};

class StepMutator {
public:
  /// sound: a STEP file as our writer writes it (one entity per statement).
  StepMutator(const std::string& sound, std::uint32_t seed);

  /// A few variants of one kind of damage; the same seed gives the same files.
  std::vector<MutatedFile> mutate(Damage damage);

private:
  struct Statement {
    long long id = -1;  ///< -1 for the lines around the entities
    std::string type;   ///< the entity's keyword, empty for a complex entity
    std::string text;   ///< the whole statement with its ';'
  };

  std::string join(const std::vector<Statement>& statements) const;
  std::vector<std::size_t> entitiesOfType(const std::string& type) const;
  std::vector<std::size_t> referencedEntities() const;
  std::size_t pick(const std::vector<std::size_t>& from);
  std::string withStatement(std::size_t index, const std::string& text) const;

  std::vector<Statement> m_statements;
  std::mt19937 m_random;
};

}  // namespace kerneltest
