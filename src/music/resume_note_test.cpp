#include "music/resume_note.h"

#include <gtest/gtest.h>

namespace qoravel {
namespace {

TEST(AddressWithoutUserInfoTest, LeavesOutUserAndPasswordOnly) {
  const struct {
    const char* address;
    const char* kept;
  } cases[] = {
      {"http://user:secret@host:8080/a.mp3", "http://host:8080/a.mp3"},
      {"https://user@host/a.mp3?x=1", "https://host/a.mp3?x=1"},
      {"http://a@b:c@host/", "http://host/"},
      {"http://host/a@b.mp3", "http://host/a@b.mp3"},
      {"http://host?to=a@b", "http://host?to=a@b"},
      {"http://host#a@b", "http://host#a@b"},
      {"http://@host/", "http://host/"},
      {"http://host", "http://host"},
      {"host/a@b", "host/a@b"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(AddressWithoutUserInfo(c.address), c.kept) << c.address;
}

TEST(ResumeNoteTest, ReadsBackWhatItWritesAndNothingElse) {
  const ResumeNote note{"http://host/a.mp3", "\"v1\"", 200000};
  const std::optional<ResumeNote> read = ParseResumeNote(FormatResumeNote(note));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->address, note.address);
  EXPECT_EQ(read->validator, note.validator);
  EXPECT_EQ(read->length, note.length);
  for (const char* text :
       {"", "qoravel-resume 1\nhttp://host\n\"v1\"\n",
        "qoravel-resume 1\n"
        "http://host\n\n5\n",
        "qoravel-resume 1\nhttp://host\nv\n0\n", "qoravel-resume 1\nhttp://host\nv\n-5\n",
        "qoravel-resume 1\nhttp://host\nv\n5\nmore\n", "qoravel-resume 2\nhttp://host\nv\n5\n"}) {
    EXPECT_FALSE(ParseResumeNote(text)) << text;
  }
}

TEST(PartialFileKeyTest, SixteenHexDigitsThatLeaveTheUserInformationOut) {
  const Text key = PartialFileKey("http://user:secret@host/a.mp3", "/m/A - B");
  EXPECT_EQ(key.size(), 16u);
  EXPECT_EQ(key.find_first_not_of("0123456789abcdef"), Text::npos);
  EXPECT_EQ(key, PartialFileKey("http://host/a.mp3", "/m/A - B"));
  EXPECT_NE(key, PartialFileKey("http://host/b.mp3", "/m/A - B"));
  EXPECT_NE(key, PartialFileKey("http://host/a.mp3", "/m/A - C"));
}

}  // namespace
}  // namespace qoravel
