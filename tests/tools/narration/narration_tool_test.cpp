// The narration tool on asset folders written to a temporary directory. A stand-in speech
// program records each text it is given, so the tests see what is spoken and how often; one
// test speaks with the real espeak-ng when it is installed.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/narration/NarrationTool.h"
#include "tools/narration/Speech.h"
#include "tools/narration/VideoPages.h"
#include "tools/narration/Wav.h"

namespace el::tools {
namespace {

namespace fs = std::filesystem;

// A file that is missing or can't be opened reads as an empty string instead of failing; spoken()
// relies on this when no speech was recorded.
std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A Detail whose clips follow the shipped naming: narration/STEM.LANG.(name|description).wav.
std::string detailJson(const std::string& stem, const std::string& name, const std::string& en,
                       const std::string& ms) {
  // The texts are pasted in without escaping, so a caller whose text holds a quote must pass it
  // already escaped for JSON.
  auto slot = [&](const char* lang, const std::string& title, const std::string& text) {
    return std::string("{\"name\": \"") + title + "\", \"description\": \"" + text +
           "\", \"nameVO\": \"narration/" + stem + "." + lang +
           ".name.wav\", \"descriptionVO\": \"narration/" + stem + "." + lang +
           ".description.wav\"}";
  };
  // The order of the array sets the language: entry 0 is English, entry 1 Malay. One Detail
  // therefore asks for four clips, a name and a description in each, and that is where the counts
  // of 4 and 8 in the tests come from.
  return "{\"type\": \"Detail\", \"name\": \"" + name + "\", \"videoURL\": \"asset://videos/" +
         stem + ".html\", \"language\": [" + slot("en", name, en) + ", " +
         slot("ms", name + " (ms)", ms) + "]}";
}

// Each test gets its own asset folder and speech script. A test writes details, calls run(), then
// looks at the exit status, the two output streams, the files under root and what spoken()
// returns.
class NarrationToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id and the test name keep tests that run at the same time out of each other's
    // folders.
    dir = fs::temp_directory_path() /
          ("narration_" + std::to_string(::getpid()) + "_" + info->name());
    fs::remove_all(dir);
    root = dir / "assets";
    fs::create_directories(root / "details");
    // The stand-in: finds -w FILE and -v VOICE, appends "VOICE|TEXT" to the log, writes a tone.
    speaker = dir / "speak.sh";
    // Every clip the script "speaks" is a copy of this one short tone, so it passes the tool's WAV
    // check without real speech.
    Tone t;
    t.seconds = 0.05;
    std::string error;
    ASSERT_TRUE(narration::writeToneWav(dir / "template.wav", t, error)) << error;
    // The text arrives on standard input and the options as arguments. The temporary stream closes
    // at the end of this statement, so the whole script is on disk before it is made executable
    // and run.
    std::ofstream(speaker) << "#!/bin/sh\nout=''; voice=''\n"
                              "while [ $# -gt 0 ]; do case \"$1\" in -w) out=\"$2\"; shift;; -v) "
                              "voice=\"$2\"; shift;; esac; shift; done\n"
                              // One write a line: runs go side by side and append to one log.
                              "text=$(cat)\nprintf '%s|%s\\n' \"$voice\" \"$text\" >> \""
                           << (dir / "spoken.log").string()
                           << "\"\n"
                              "cp \""
                           << (dir / "template.wav").string() << "\" \"$out\"\n";
    ::chmod(speaker.c_str(), 0755);
    ::setenv("ENGINELAB_SPEECH_PROGRAM", speaker.c_str(), 1);
  }
  // The variable belongs to the whole process, so it is cleared here; otherwise a later test would
  // inherit the path of a script that is deleted with the folder.
  void TearDown() override {
    ::unsetenv("ENGINELAB_SPEECH_PROGRAM");
    fs::remove_all(dir);
  }

  // Writing to an existing path replaces the file, which is how tests change a text between two
  // runs.
  void write(const std::string& rel, const std::string& text) {
    fs::create_directories((root / rel).parent_path());
    std::ofstream(root / rel, std::ios::binary) << text;
  }
  // Assets and output are the same folder, so a second run finds the clips of the first. The
  // streams are emptied first, so a test sees only the messages of its latest run. With three jobs
  // the order of speech isn't fixed, so tests search the log or count its lines when several texts
  // are spoken.
  int run(std::vector<std::string> extra = {}) {
    out.str("");
    err.str("");
    std::vector<std::string> args{"--assets", root.string(), "--out", root.string(), "--jobs", "3"};
    args.insert(args.end(), extra.begin(), extra.end());
    return runNarrationCommand(args, out, err);
  }
  // The lines the stand-in recorded ("VOICE|TEXT"), then forgets them.
  std::vector<std::string> spoken() {
    std::vector<std::string> lines;
    std::istringstream in(readFile(dir / "spoken.log"));
    for (std::string l; std::getline(in, l);)
      if (!l.empty()) lines.push_back(l);
    // Deleting the log makes each call return only what was spoken since the last one; with no new
    // speech the file is absent and the list is empty.
    fs::remove(dir / "spoken.log");
    return lines;
  }
  bool usable(const std::string& rel) {
    std::string why;
    return narration::isUsableWav(root / rel, why);
  }

  using Tone = narration::Tone;
  fs::path dir, root, speaker;
  std::ostringstream out, err;
};

// Five runs over one tree: first everything, then nothing, then one edited text, one lost clip,
// and everything again when forced.
TEST_F(NarrationToolTest, SpeaksEachTextOnceInItsLanguageAndThenOnlyWhatChanged) {
  write("details/piston.json", detailJson("piston", "Piston", "It moves.", "Ia bergerak."));
  write("details/valve.json", detailJson("valve", "Valve", "It opens.", "Ia terbuka."));
  ASSERT_EQ(run(), 0) << err.str();
  std::vector<std::string> first = spoken();
  // Two details, two languages, a name and a description each: 2 x 2 x 2 = 8. The beep is made
  // without the speech program and adds no line.
  EXPECT_EQ(first.size(), 8u);
  EXPECT_NE(std::find(first.begin(), first.end(), "en-gb|It moves."), first.end());
  EXPECT_NE(std::find(first.begin(), first.end(), "ms|Ia bergerak."), first.end());
  EXPECT_NE(std::find(first.begin(), first.end(), "ms|Piston (ms)"), first.end());
  for (const char* clip : {"narration/piston.en.name.wav", "narration/piston.ms.description.wav",
                           "narration/valve.en.description.wav", "narration/beep.wav"})
    EXPECT_TRUE(usable(clip)) << clip;

  ASSERT_EQ(run(), 0);
  EXPECT_TRUE(spoken().empty()) << "an unchanged tree speaks nothing";

  write("details/valve.json", detailJson("valve", "Valve", "It opens and shuts.", "Ia terbuka."));
  ASSERT_EQ(run(), 0);
  // Comparing the whole list also proves that the valve's name and its Malay texts were not spoken
  // again.
  EXPECT_EQ(spoken(), std::vector<std::string>{"en-gb|It opens and shuts."});

  fs::remove(root / "narration/piston.ms.name.wav");  // a lost clip is made again
  ASSERT_EQ(run(), 0);
  EXPECT_EQ(spoken(), std::vector<std::string>{"ms|Piston (ms)"});

  ASSERT_EQ(run({"--force"}), 0);
  EXPECT_EQ(spoken().size(), 8u);
}

TEST_F(NarrationToolTest, TextsReachTheSpeechProgramUntouchedAndWithoutTags) {
  // Shell syntax in a text stays text: the program gets it on its input, never through a shell.
  const std::string risky = "Quotes ' and \\\" $(touch pwned) `id` ; rm -rf nothing";
  // In the JSON the risky text holds a backslash before its double quote; parsing removes the
  // backslash, so the spoken line has the bare quote.
  write("details/odd.json",
        detailJson("odd", "Odd", risky, "<b>Tebal</b> dan <color=#FF0000>merah</color>."));
  ASSERT_EQ(run(), 0) << err.str();
  std::vector<std::string> lines = spoken();
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "en-gb|Quotes ' and \" $(touch pwned) `id` ; rm -rf nothing"),
            lines.end());
  // Only the tags go; the words between them and the final full stop stay.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "ms|Tebal dan merah."), lines.end());
  // The path is relative, so this looks in the test's working directory, where a shell that ran
  // the text would have left the file.
  EXPECT_FALSE(fs::exists("pwned"));
}

TEST_F(NarrationToolTest, ClipsOfRemovedTextsGoAndHandMadeClipsStay) {
  write("details/piston.json", detailJson("piston", "Piston", "It moves.", "Ia bergerak."));
  // A valid clip that no Detail names, put there before the first run, so the tool has to tell it
  // from the clips it made itself.
  write("narration/recorded.wav", readFile(dir / "template.wav"));
  ASSERT_EQ(run(), 0);
  fs::remove(root / "details/piston.json");
  ASSERT_EQ(run(), 0);
  // The four are the piston's name and description in two languages; neither the recording nor the
  // beep is counted.
  EXPECT_NE(out.str().find("4 removed"), std::string::npos) << out.str();
  EXPECT_FALSE(fs::exists(root / "narration/piston.en.name.wav"));
  EXPECT_TRUE(fs::exists(root / "narration/recorded.wav"));
  EXPECT_TRUE(fs::exists(root / "narration/beep.wav"));
}

TEST_F(NarrationToolTest, ContentProblemsAreReportedWithTheirPlace) {
  struct Case {
    const char* json;
    const char* expected;
  } cases[] = {
      {R"({"type": "Detail", "name": "A", "language": [{"name": "A", "description": "",
           "descriptionVO": "narration/a.en.description.wav"}]})",
       "assets/details/a.json: language[0].descriptionVO: names narration/a.en.description.wav but "
       "language[0].description is empty"},
      {R"({"type": "Detail", "name": "A", "language": [{}, {}, {"name": "A", "nameVO": "narration/a.x.wav"}]})",
       "assets/details/a.json: language[2].nameVO: no voice speaks language 2"},
      {R"({"type": "Detail", "name": "A", "language": [{"name": "A", "nameVO": "narration/../a.wav"}]})",
       "is not a .wav path under assets/narration/"},
      {R"({"type": "Detail", "name": "A", "videoURL": "asset://pictures/a.png", "language": []})",
       "only asset://videos/NAME.html pages are made"},
  };
  // Each case overwrites the same a.json, so a run never sees the problem of an earlier case.
  // Status 1 means the content is at fault, where bad usage gives 2.
  for (const Case& c : cases) {
    write("details/a.json", c.json);
    EXPECT_EQ(run(), 1) << c.json;
    EXPECT_NE(err.str().find(c.expected), std::string::npos) << err.str();
  }
}

// The two files share all four clip names, but only the English description differs. Equal texts
// for one clip are not the problem here; the message must name a.json as the other claimant.
TEST_F(NarrationToolTest, TwoDetailsNamingOneClipWithOtherTextsConflict) {
  write("details/a.json", detailJson("same", "Same", "One text.", "Satu."));
  write("details/b.json", detailJson("same", "Same", "Another text.", "Satu."));
  EXPECT_EQ(run(), 1);
  EXPECT_NE(err.str().find("is also asked for by assets/details/a.json"), std::string::npos)
      << err.str();
}

TEST_F(NarrationToolTest, AMissingSpeechProgramFailsTheRunAndKeepsNothingHalfMade) {
  write("details/piston.json", detailJson("piston", "Piston", "It moves.", "Ia bergerak."));
  ::setenv("ENGINELAB_SPEECH_PROGRAM", "no-such-speech-program", 1);
  // The failure is reported through the exit status, yet work that needs no speech is still done.
  EXPECT_EQ(run(), 1);
  EXPECT_NE(err.str().find("no-such-speech-program was not found on PATH"), std::string::npos);
  EXPECT_FALSE(fs::exists(root / "narration/piston.en.name.wav"));
  EXPECT_TRUE(usable("narration/beep.wav")) << "the beep needs no speech program";
  ::setenv("ENGINELAB_SPEECH_PROGRAM", speaker.c_str(), 1);
  EXPECT_EQ(run(), 0) << "the next run makes what the failed one could not";
  // All four texts are spoken now, so the failed run left none of them marked as done.
  EXPECT_EQ(spoken().size(), 4u);
}

TEST_F(NarrationToolTest, BadUsageIsRefused) {
  // These call the command directly because run() would put a valid --assets and --jobs in front
  // of the words under test.
  for (std::vector<std::string> args :
       std::vector<std::vector<std::string>>{{"--jobs", "0"},
                                             {"--jobs", "two"},
                                             {"--assets"},
                                             {"--what"},
                                             {"--assets", "/no/such/folder"}}) {
    out.str("");
    err.str("");
    EXPECT_EQ(runNarrationCommand(args, out, err), 2) << args[0];
  }
}

// The stem piston_crown also picks the part to light in the drawing: its prefix "piston" lights
// that group and leaves the rod unlit.
TEST_F(NarrationToolTest, VideoPagesCarryBothLanguagesTheirClipsAndTheLitPart) {
  write("details/piston_crown.json",
        detailJson("piston_crown", "Crown & Top", "Hot <part>.", "Panas."));
  ASSERT_EQ(run(), 0);
  const std::string page = readFile(root / "videos/piston_crown.html");
  EXPECT_NE(page.find("Crown &amp; Top"), std::string::npos);
  EXPECT_NE(page.find("Hot &lt;part&gt;."), std::string::npos);
  // Pages lie in videos/, so a clip is reached by going up one folder first.
  EXPECT_NE(page.find("src=\"../narration/piston_crown.ms.description.wav\""), std::string::npos);
  EXPECT_NE(page.find("<g id=\"piston\" class=\"lit\">"), std::string::npos);
  EXPECT_EQ(page.find("<g id=\"rod\" class=\"lit\">"), std::string::npos);
  ASSERT_EQ(run(), 0);
  // A page whose content would be the same is counted as unchanged and not written again.
  EXPECT_NE(out.str().find("0 video pages written, 1 unchanged"), std::string::npos) << out.str();
}

TEST(VideoPageHighlight, TheLongestPartPrefixWins) {
  using narration::highlightedParts;
  // "valve" alone doesn't say which valve, so both are lit; "intake_valve" below is the longer
  // match and lights just one.
  EXPECT_EQ(highlightedParts("valve_spring"),
            (std::vector<std::string>{"intakeValve", "exhaustValve"}));
  EXPECT_EQ(highlightedParts("intake_valve"), std::vector<std::string>{"intakeValve"});
  EXPECT_EQ(highlightedParts("piston_rings_compression"), std::vector<std::string>{"piston"});
  // A prefix has to end at a whole word: "pistonless" starts with "piston" but has no underscore
  // after it, so nothing is lit.
  EXPECT_TRUE(highlightedParts("pistonless").empty());
}

TEST(ToneWav, IsAUsableClipOfTheRequestedLength) {
  const fs::path file = fs::temp_directory_path() / ("tone_" + std::to_string(::getpid()) + ".wav");
  narration::Tone tone;
  tone.seconds = 0.25;
  std::string error;
  ASSERT_TRUE(narration::writeToneWav(file, tone, error)) << error;
  EXPECT_TRUE(narration::isUsableWav(file, error)) << error;
  // The header takes 44 bytes and each sample 2. 0.25 x 22050 = 5512.5, rounded to 5513 samples,
  // so the file has 44 + 11026 = 11070 bytes.
  EXPECT_EQ(fs::file_size(file), 44u + 2u * 5513u);  // 0.25 s at 22050 Hz, rounded
  fs::remove(file);
  // The RIFF and WAVE marks are in place, but the 16 bytes are too few for a header, so the marks
  // alone must not be enough.
  std::ofstream(file) << "RIFF0000WAVEdata";
  EXPECT_FALSE(narration::isUsableWav(file, error));
  fs::remove(file);
}

TEST_F(NarrationToolTest, TheRealSpeechProgramSpeaksBothLanguages) {
  ::unsetenv("ENGINELAB_SPEECH_PROGRAM");
  std::string error;
  // The script's variable is cleared first so that this looks for the real program; without one
  // the test is skipped, not failed.
  if (narration::SpeechProgram{}.locate(error).empty()) GTEST_SKIP() << error;
  write("details/piston.json",
        detailJson("piston", "Piston", "The piston moves.", "Omboh bergerak."));
  ASSERT_EQ(run(), 0) << err.str();
  // The real program keeps no log, so the test can only check that each clip is usable, not what
  // it says.
  for (const char* clip : {"narration/piston.en.name.wav", "narration/piston.en.description.wav",
                           "narration/piston.ms.name.wav", "narration/piston.ms.description.wav"})
    EXPECT_TRUE(usable(clip)) << clip;
}

}  // namespace
}  // namespace el::tools
