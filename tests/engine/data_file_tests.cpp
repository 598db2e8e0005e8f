// Data documents (io/DataFile): read strictly, or refused whole with what is wrong and where.

#include "engine/io/DataFile.h"
#include "tests/support/NamedCase.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace {

using namespace std::string_literals;

struct DocumentCase : testsupport::NamedCase {
  std::string text;
  const char* error;  // a fragment of the error; null when the document is fine
};

const DocumentCase kDocuments[] = {
    {{"AnObjectWithChildren"}, R"({"name":"A","children":[{"name":"B"},{"name":"C"}]})", nullptr},
    {{"TheSameKeyInTwoObjects"}, R"([{"name":"A"},{"name":"B"}])", nullptr},
    // The parser takes a NUL for the end of the input: without the check the part before it
    // would be read as if it were the whole file.
    {{"NulByteAfterTheDocument"}, "{\"name\":\"A\"}\0{\"name\":\"B\"}"s, "holds a NUL byte (at byte 12)"},
    {{"NulByteInsideAText"}, "{\"name\":\"A\0B\"}"s, "holds a NUL byte (at byte 10)"},
    // The parser keeps the last of two values of a key; the first must not vanish unnoticed.
    {{"RepeatedKeyAtTheTop"}, R"({"name":"A","name":"B"})", "the key \"name\" appears twice in the top object"},
    {{"RepeatedKeyInAComponent"}, R"({"name":"A","components":[{"type":"T","number":1,"number":2}]})",
     "the key \"number\" appears twice in the object at /components/0"},
    {{"RepeatedKeyDeepInside"}, R"({"children":[{"name":"B"},{"name":"C","transform":{"scale":1,"scale":2}}]})",
     "the key \"scale\" appears twice in the object at /children/1/transform"},
    {{"RepeatedObjectKey"}, R"({"objects":[],"objects":[{"name":"A"}]})", "the key \"objects\" appears twice"},
    {{"UnfinishedObject"}, R"({"name":"A",)", "not valid JSON: parse error at line 1, column 13"},
    {{"TextAfterTheDocument"}, R"({"name":"A"} and more)", "not valid JSON"},
    {{"NothingAtAll"}, "", "not valid JSON"},
};

class DataDocumentTest : public ::testing::TestWithParam<DocumentCase> {};

TEST_P(DataDocumentTest, IsReadWholeOrRefusedWithWhatAndWhere) {
  const DocumentCase& c = GetParam();
  engine::Json document = "untouched";
  std::string error;
  const bool parsed = engine::ParseDataDocument(c.text, document, error);
  if (c.error == nullptr) {
    ASSERT_TRUE(parsed) << error;
    EXPECT_EQ(document, engine::Json::parse(c.text));
  } else {
    EXPECT_FALSE(parsed);
    EXPECT_TRUE(document.is_null());
    EXPECT_NE(error.find(c.error), std::string::npos) << "got: " << error;
  }
}

INSTANTIATE_TEST_SUITE_P(Documents, DataDocumentTest, ::testing::ValuesIn(kDocuments), testsupport::CaseName());

TEST(DataDocuments, DeepNestingNeedsNoDeepStack) {
  // The reader builds the document without recursion, however deep the file nests.
  const int depth = 100000;
  std::string text(depth, '[');
  text += std::string(depth, ']');
  engine::Json document;
  std::string error;
  ASSERT_TRUE(engine::ParseDataDocument(text, document, error)) << error;
  EXPECT_TRUE(document.is_array());
}

}  // namespace
