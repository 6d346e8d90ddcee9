// The text screen in front of the STEP parser: what it refuses, with the line and entity
// to blame, and the well-formed text it must let through untouched.
#include "platform/kernel/StepTextScreen.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kernel::ErrorCode;

std::string entities(const std::string& data) {
  return "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('a part'),'2;1');\nFILE_SCHEMA(('AUTOMOTIVE_DESIGN'));\n"
         "ENDSEC;\nDATA;\n" +
         data + "ENDSEC;\nEND-ISO-10303-21;\n";
}

/// data inside a shape representation that names the entity #first among its items: the
/// reader walks everything such a representation refers to.
std::string inRepresentation(const std::string& first, const std::string& data) {
  return entities("#1=ADVANCED_BREP_SHAPE_REPRESENTATION('',(" + first + "),#2);\n" + data);
}

// A depth of 2 gives ((0.)), and 0 gives the bare number. The parenthesis that opens an entity's
// parameters adds one level: nested(63) inside CARTESIAN_POINT reaches the limit of 64 exactly,
// nested(70000) is far past it. A negative depth would turn into a huge string length.
std::string nested(int depth) { return std::string(depth, '(') + "0." + std::string(depth, ')'); }

// Three of #1 give #1,#1,#1, with no comma at either end; a count of 0 gives an empty string.
std::string repeated(const std::string& element, int count) {
  std::string list;
  for (int i = 0; i < count; ++i) list += (i ? "," : "") + element;
  return list;
}

// Several rows sit one step past a limit whose last good value the next test lets through: an id
// of 2147483648, a string of 16381 characters. The shell naming #17 a million times is also longer
// than the 200000 elements a list may have, yet the message must blame the repeated face, so the
// repeat has to be found before the length is refused. In the relationship row the cycle runs #6,
// #8, #9 and back to #6.
TEST(StepTextScreenTest, RefusesWhatTheParserCannotSurviveAndSaysWhere) {
  const struct {
    const char* name;
    std::string text;
    // Matched anywhere in the message, so a row can leave out the line, the entity or the order of
    // a cycle where it does not pin them.
    const char* expected;  ///< a part of the message
  } cases[] = {
      {"an id of 2^31", entities("#1=CARTESIAN_POINT('',(0.,0.,0.));\n#2147483648=CARTESIAN_POINT('',(0.,0.,0.));\n"),
       "line 8: the entity id #2147483648 is beyond 2147483647"},
      {"a reference to an id of 2^32 + 1", entities("#1=VERTEX_POINT('',#4294967297);\n"), "line 7, entity #1: the entity id"},
      {"an id of sixty digits", entities("#" + std::string(60, '9') + "=CARTESIAN_POINT('',(0.,0.,0.));\n"),
       "is beyond 2147483647"},
      {"lists nested 70,000 deep", entities("#5=CARTESIAN_POINT(''," + nested(70000) + ");\n"),
       "line 7, entity #5: lists nested more than 64 deep"},
      {"a list longer than the limit", entities("#5=POLY_LOOP('',(" + repeated("#1", 200001) + "));\n"),
       "a list of more than 200000 elements"},
      {"1E999", entities("#7=CARTESIAN_POINT('',(1.E999,0.,0.));\n"), "entity #7: the number 1.E999 is not finite"},
      {"-1E999", entities("#7=CARTESIAN_POINT('',(0.,-1E999,0.));\n"), "the number -1E999 is not finite"},
      {"NaN", entities("#7=CARTESIAN_POINT('',(0.,0.,NaN));\n"), "the number NaN is not finite"},
      {"inf", entities("#7=DIRECTION('',(inf,0.,0.));\n"), "the number inf is not finite"},
      // The parser itself follows an oriented edge's element, wherever the edge stands.
      {"an oriented edge of itself", entities("#20=ORIENTED_EDGE('',*,*,#20,.F.);\n"), "entity #20 refers to itself"},
      {"a face bound of itself in a representation",
       inRepresentation("#17", "#17=ADVANCED_FACE('',(#18),#3,.T.);\n#18=FACE_BOUND('',#18,.T.);\n"),
       "entity #18 refers to itself"},
      {"a face bound of itself in a complex representation",
       entities("#1=(REPRESENTATION('',(#17),#2)SHAPE_REPRESENTATION());\n#17=ADVANCED_FACE('',(#18),#3,.T.);\n"
                "#18=FACE_BOUND('',#18,.T.);\n"),
       "entity #18 refers to itself"},
      {"two oriented edges of each other",
       entities("#9=EDGE_LOOP('',(#20));\n#20=ORIENTED_EDGE('',*,*,#21,.F.);\n#21=ORIENTED_EDGE('',*,*,#20,.T.);\n"),
       "a cycle: #20 -> #21 -> #20"},
      {"loops through a relationship of representations",
       entities("#5=SHAPE_REPRESENTATION_RELATIONSHIP('','',#6,#7);\n#6=SHAPE_REPRESENTATION('',(#8),#2);\n"
                "#8=MAPPED_ITEM('',#9,#10);\n#9=REPRESENTATION_MAP(#10,#6);\n"),
       "a cycle"},
      {"a closed shell listing a face twice", entities("#16=CLOSED_SHELL('',(#17,#18,#17));\n"),
       "entity #16: the shell lists the face #17 more than once"},
      {"an open shell listing a face a million times", entities("#16=OPEN_SHELL('',(" + repeated("#17", 1000000) + "));\n"),
       "the shell lists the face #17 more than once"},
      {"a face listing a bound twice", entities("#17=ADVANCED_FACE('',(#18,#19,#18),#3,.T.);\n"),
       "entity #17: the face lists the bound #18 more than once"},
      {"a loop listing an edge twice", entities("#19=EDGE_LOOP('',(#20,#21,#20));\n"), "the loop lists the edge #20 more than once"},
      {"a string of 16,381 characters", entities("#7=PRODUCT('" + std::string(16381, 'x') + "','',(#2));\n"),
       "line 7, entity #7: a string of 16381 characters, longer than the 16380 the reader takes"},
      {"a direction without ratios", entities("#13=DIRECTION('',( ));\n"), "entity #13: the direction has no ratios"},
      {"a bare vertex at the end of an edge",
       entities("#1=EDGE_CURVE('',#2,#3,#4,.T.);\n#2=VERTEX_POINT('',#5);\n#3=VERTEX('');\n"),
       "entity #1: the edge has the VERTEX #3 as its end, without a point"},
      {"no DATA section", "ISO-10303-21;\nHEADER;\nFILE_SCHEMA(('AUTOMOTIVE_DESIGN'));\nENDSEC;\nEND-ISO-10303-21;\n",
       "no DATA section"},
  };
  for (const auto& c : cases) {
    const kernel::Status screened = kernel::screenStepText(c.text);
    // This has to stop the test, because the checks after it read the error, which exists only
    // when the text was refused. The rows after a failing one are then not run.
    ASSERT_FALSE(screened) << c.name;
    EXPECT_EQ(screened.error().code, ErrorCode::BadStepData) << c.name;
    EXPECT_NE(screened.error().message.find(c.expected), std::string::npos) << c.name << ": " << screened.error().message;
  }
}

// Guards against a screen that refuses too much. Values at the limits pass: the id 2147483647, 63
// nested lists plus the parameter list, the largest finite double. The quote doubled inside the
// PRODUCT name does not end the string, so the NaN after it is still text. Edge #30 occurs twice
// in a loop, but through #20 and #22, so no oriented edge is repeated. The self-referring face
// bound #18 passes only because no representation leads to it; the test above refuses the same
// entity inside one.
TEST(StepTextScreenTest, LetsWellFormedTextThrough) {
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"the largest id", entities("#2147483647=CARTESIAN_POINT('',(0.,0.,0.));\n#1=VERTEX_POINT('',#2147483647);\n")},
      {"nesting at the limit", entities("#5=CARTESIAN_POINT(''," + nested(63) + ");\n")},
      {"huge and tiny finite numbers", entities("#7=CARTESIAN_POINT('',(1.7976931348623157E308,-4.9E-324,1.E-300));\n")},
      {"junk inside strings and comments",
       entities("/* #2147483648 ((((( 1E999 NaN */\n#1=PRODUCT('#1 ((( 1E999 '' NaN ;','#99999999999',(#2));\n"
                "#2=PRODUCT_CONTEXT('',#3,'mechanical');\n#3=APPLICATION_CONTEXT('core data');\n")},
      {"a seam edge used twice in one loop, each time by its own oriented edge",
       entities("#9=EDGE_LOOP('',(#20,#21,#22,#23));\n#20=ORIENTED_EDGE('',*,*,#30,.T.);\n"
                "#21=ORIENTED_EDGE('',*,*,#31,.T.);\n#22=ORIENTED_EDGE('',*,*,#30,.F.);\n"
                "#23=ORIENTED_EDGE('',*,*,#32,.F.);\n")},
      {"padding after the end", entities("#1=CARTESIAN_POINT('',(0.,0.,0.));\n") + std::string(3, '\0') + "\x1a junk ("},
      {"a string of 16,380 characters", entities("#7=PRODUCT('" + std::string(16380, 'x') + "','',(#2));\n")},
      {"a control point used twice", entities("#40=B_SPLINE_CURVE_WITH_KNOTS('',1,(#41,#41),.UNSPECIFIED.,.F.,.F.,(2),(0.,1.),.UNSPECIFIED.);\n")},
      {"a complex entity", entities("#42=( GEOMETRIC_REPRESENTATION_CONTEXT(2) PARAMETRIC_REPRESENTATION_CONTEXT() "
                                    "REPRESENTATION_CONTEXT('2D SPACE','') );\n")},
      // Nothing the reader walks reaches these: AP242 lets a dimension name itself.
      {"a dimension that names itself", entities("#30=DIMENSIONAL_SIZE(#30,'diameter');\n")},
      {"a loose face bound of itself", entities("#18=FACE_BOUND('',#18,.T.);\n")},
      {"shape aspects that name each other beside a representation",
       inRepresentation("#17", "#17=CARTESIAN_POINT('',(0.,0.,0.));\n#31=SHAPE_ASPECT_RELATIONSHIP('','',#32,#33);\n"
                               "#32=DIMENSIONAL_LOCATION('','',#33,#32);\n#33=SHAPE_ASPECT('','',#32,.T.);\n")},
      {"references forward and back without a cycle",
       entities("#1=EDGE_CURVE('',#2,#3,#4,.T.);\n#2=VERTEX_POINT('',#5);\n#3=VERTEX_POINT('',#5);\n#5=CARTESIAN_POINT('',(0.,0.,0.));\n")},
  };
  for (const auto& c : cases) {
    const kernel::Status screened = kernel::screenStepText(c.text);
    // The message is read only when the check fails, as the streamed part is not evaluated on
    // success, where there is no error to ask for.
    EXPECT_TRUE(screened) << c.name << ": " << screened.error().message;
  }
}

// Every prefix is tried, from the empty text up to the one lacking just the final semicolon and
// line end. The sample holds a comment, a doubled quote, a binary value in double quotes, an
// enumeration and an exponent, so that cuts fall inside each kind of token.
TEST(StepTextScreenTest, TextCutShortAnywhereIsRefusedWithTheReason) {
  // A screen that reads past the end or loops on an open string or comment fails here too.
  const std::string text = entities("/* note */\n#1=PRODUCT('it''s',\"0F\",(#2),.T.);\n#2=CARTESIAN_POINT('',(-1.5E-3,2.,3.));\n");
  // The last line end is not needed.
  for (std::size_t length = 0; length + 1 < text.size(); ++length) {
    // The view ends inside the longer string, without a terminator. A screen that ran over its end
    // would find the rest of the sound text there and could accept it, which the next check
    // catches.
    const kernel::Status screened = kernel::screenStepText(std::string_view(text).substr(0, length));
    ASSERT_FALSE(screened) << "cut at " << length;
    EXPECT_EQ(screened.error().code, ErrorCode::BadStepData);
    const std::string& why = screened.error().message;
    // Which reason applies depends on where the cut falls, so any of the four will do, but a
    // message about something else, such as a bad number left by the cut, fails.
    EXPECT_TRUE(why.find("cut short") != std::string::npos || why.find("never closed") != std::string::npos ||
                why.find("no HEADER section") != std::string::npos || why.find("no DATA section") != std::string::npos)
        << "cut at " << length << ": " << why;
  }
  // The whole text passes, so the refusals above come from the cuts and not from the sample.
  EXPECT_TRUE(kernel::screenStepText(text));
}

// The result is empty when the text needs no change, and otherwise holds a changed copy.
TEST(StepTextScreenTest, TheParserGetsATextItCanTake) {
  const std::string sound = entities("#1=CARTESIAN_POINT('',(0.,0.,0.));\n");
  EXPECT_FALSE(kernel::stepTextForParser(sound)) << "a sound text is parsed as it is";
  // Form feeds outside strings become spaces; one inside a string stays.
  const std::string paged = entities("#1=CARTESIAN_POINT('\f',(0.,0.,0.));\f\n\v#2=CARTESIAN_POINT('',(1.,0.,0.));\n");
  const auto parsed = kernel::stepTextForParser(paged);
  ASSERT_TRUE(parsed);
  // Each form feed or vertical tab outside a string becomes one space and the line end between
  // them stays, so entities keep their lines.
  EXPECT_EQ(*parsed, entities("#1=CARTESIAN_POINT('\f',(0.,0.,0.)); \n #2=CARTESIAN_POINT('',(1.,0.,0.));\n"));
  // A comment longer than the parser holds goes, its line ends stay.
  const std::string commented = entities("/*" + std::string(20000, 'c') + "\n\n*/#1=CARTESIAN_POINT('/* no comment */',(0.,0.,0.));\n");
  const auto uncommented = kernel::stepTextForParser(commented);
  ASSERT_TRUE(uncommented);
  EXPECT_EQ(*uncommented, entities(" \n\n#1=CARTESIAN_POINT('/* no comment */',(0.,0.,0.));\n"));
  // A byte-order mark goes.
  EXPECT_EQ(kernel::stepTextForParser("\xEF\xBB\xBF" + sound).value_or(""), sound);
}

}  // namespace
