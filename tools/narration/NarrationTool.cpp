/*
 * Turns the texts of Detail files into spoken WAV clips and video pages, redoing only what
 * changed. runNarrationCommand reads the arguments and calls run, which lets a Planner collect all
 * wanted clips and pages in a Plan before making any of them. Each clip's key is hashed and
 * compared with the manifest of the previous run; clips that differ are synthesised as tones or
 * spoken, and clips no longer wanted are deleted. The folder lock must be held from before the
 * manifest is read until the new one is written. Problems are collected rather than ending the
 * run, and they decide the exit code.
 */
#include "tools/narration/NarrationTool.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <sstream>
#include <thread>

#include "platform/assets/Files.h"
#include "platform/assets/JsonText.h"
#include "tools/narration/Speech.h"
#include "tools/narration/VideoPages.h"
#include "tools/narration/Wav.h"

#ifndef ENGINELAB_SOURCE_ASSETS
// Must be a string literal, since kUsage joins it to its neighbours at compile time.
#define ENGINELAB_SOURCE_ASSETS "assets"
#endif
#ifndef ENGINELAB_GENERATED_ASSETS
#define ENGINELAB_GENERATED_ASSETS "generated"
#endif

namespace el::tools {

namespace fs = std::filesystem;
using nlohmann::json;
using namespace narration;

namespace {

constexpr const char* kUsage =
    "usage: enginelab narration [--assets DIR] [--out DIR] [--jobs N] [--force]\n"
    "  Speaks the title and description of every Detail in English and Malay (espeak-ng) into\n"
    "  the clips its nameVO and descriptionVO name under narration/, writes narration/beep.wav\n"
    "  and narration/beep_lost.wav,\n"
    "  and writes the pages videos/NAME.html that \"asset://videos/NAME.html\" links lead to.\n"
    "  Only clips whose text or voice changed are made again.\n"
    "  --assets DIR  the assets folder whose Details are spoken (default: " ENGINELAB_SOURCE_ASSETS
    ")\n"
    "  --out DIR     where the clips and pages go (default: " ENGINELAB_GENERATED_ASSETS
    ")\n"
    "  --jobs N      speech programs run at once (default: the number of cores, at most 8)\n"
    "  --force       make every clip again\n";

// The prefix that marks a clip as this tool's to make and to delete. The closing slash matters:
// without it a folder such as "narration2" would match too.
constexpr const char* kClipFolder = "narration/";
constexpr const char* kBeep = "narration/beep.wav";
// The older scanner's sound of a marker lost: lower and a little longer than the beep.
constexpr const char* kLostBeep = "narration/beep_lost.wav";
constexpr const char* kManifest = "narration/manifest.tsv";
constexpr const char* kManifestHeader =
    "# enginelab narration 1: clip, hash of what it was made from";
constexpr const char* kVideoScheme = "asset://";

// The voice of each language index; a language without one gets no clips.
struct Voice {
  const char* code;   // in clip and page names
  const char* label;  // on the pages
  const char* voice;  // espeak-ng voice
};
// The position here is the index in a Detail's "language" array, so a new voice goes at the end
// unless the content is reordered as well.
constexpr Voice kVoices[] = {{"en", "English", "en-gb"}, {"ms", "Bahasa Melayu", "ms"}};

// ---------------------------------------------------------------- plan

struct Clip {
  std::string path;   // under assets/
  std::string voice;  // empty for the beep
  std::string text;
  std::string key;     // what the clip is made from; its hash goes into the manifest
  std::string source;  // where it was asked for, for reports
  Tone tone{};         // what a clip without a voice sounds
};

// Filled by Planner and only read by run, which keeps pointers to elements of clips; nothing may
// be added once run has begun to go through them.
struct Plan {
  std::vector<Clip> clips;
  std::vector<VideoPage> pages;
  std::vector<std::string> problems;
  int details = 0;
};

// Gives 16 hex digits, with one more byte in buf for the terminator. Any change to the result
// makes every recorded hash differ, so all clips would be made again once.
std::string hashOf(const std::string& s) {
  std::uint64_t h = 1469598103934665603ull;  // FNV-1a, 64 bits: a change check, not security
  for (unsigned char c : s) {
    h ^= c;
    h *= 1099511628211ull;
  }
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

// The text as the app shows it without its rich-text tags, which a voice would otherwise spell.
std::string spokenText(const std::string& text) {
  // Only the listed tags are dropped; any other '<' is kept as text. "Use <b>oil</b> if x < 3"
  // becomes "Use oil if x < 3", as the last '<' has no '>' after it.
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '<') {
      const size_t end = text.find('>', i);
      if (end != std::string::npos) {
        const std::string tag = text.substr(i + 1, end - i - 1);
        if (tag == "b" || tag == "/b" || tag == "/color" || tag.rfind("color=", 0) == 0) {
          // Stops on the '>' itself; the loop's ++i then steps past it.
          i = end;
          continue;
        }
      }
    }
    out += text[i];
  }
  return out;
}

// Compares whole path components, so "a/../b.wav" is refused while "a..b.wav" passes. Keeps paths
// named by content from leading out of the output folder.
bool isPlainRelative(const std::string& path) {
  const fs::path p(path);
  return !path.empty() && !p.is_absolute() &&
         std::none_of(p.begin(), p.end(), [](const fs::path& s) { return s == ".."; });
}

// For messages and page sources only: the root is always shown as "assets/", whatever the folder
// is really called.
std::string shown(const fs::path& root, const fs::path& file) {
  return "assets/" + fs::relative(file, root).generic_string();
}

// JSON files that may hold Details: everything but the scenes and what this tool writes.
std::vector<fs::path> candidateFiles(const fs::path& root) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    const std::string rel = fs::relative(it->path(), root).generic_string();
    // The whole relative path is compared, so only these top-level folders are skipped; a "videos"
    // folder deeper down is still searched.
    if (it->is_directory(ec) && (rel == "scenes" || rel == "narration" || rel == "videos")) {
      it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file(ec) && it->path().extension() == ".json") files.push_back(it->path());
  }
  // Directory order is unspecified. Sorting fixes which Detail claims a shared clip or page first,
  // and the order of the reports.
  std::sort(files.begin(), files.end());
  return files;
}

// A missing field and one that is not a string both give an empty string, so callers have one case
// to test.
std::string textField(const json& o, const char* key) {
  auto it = o.find(key);
  return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Decides what should exist without writing any file. It keeps references to the root and the
// plan, so both must outlive it.
class Planner {
 public:
  Planner(const fs::path& root, Plan& plan) : root_(root), plan_(plan) {}

  void detail(const fs::path& file, const json& doc) {
    ++plan_.details;
    // Set before anything can fail, because problem() puts it at the front of each message.
    file_ = shown(root_, file);
    auto lang = doc.find("language");
    if (lang == doc.end() || !lang->is_array()) return;  // the content check reports it
    VideoPage page;
    page.name = textField(doc, "name");
    page.source = file_;
    for (size_t i = 0; i < lang->size(); ++i) {
      const json& slot = (*lang)[i];
      if (!slot.is_object()) continue;
      const std::string place = "language[" + std::to_string(i) + "]";
      // Null for an index beyond kVoices. Such a slot is left off the page, and is a problem only
      // if it names a clip under narration/.
      const Voice* voice = i < std::size(kVoices) ? &kVoices[i] : nullptr;
      PageLanguage shownLang;
      if (voice) {
        shownLang = {
            voice->code, voice->label, textField(slot, "name"), textField(slot, "description"), {},
            {}};
      }
      // Title and description go through the same checks, as pairs of the field naming the clip
      // and the field holding its text.
      for (auto [clipKey, textKey] :
           {std::pair{"nameVO", "name"}, {"descriptionVO", "description"}}) {
        const std::string path = textField(slot, clipKey);
        if (path.rfind(kClipFolder, 0) != 0) continue;  // none, or a hand-made clip
        const std::string at = place + "." + clipKey;
        if (!voice) {
          problem(at, "no voice speaks language " + std::to_string(i) + " (" + path + ")");
          continue;
        }
        const std::string text = spokenText(textField(slot, textKey));
        if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
          problem(at, "names " + path + " but " + place + "." + textKey + " is empty");
          continue;
        }
        // The \x1f separators keep voice and text from running together in the key, so different
        // pairs cannot easily give the same one. A change to either gives a new hash.
        add({path, voice->voice, text, std::string("espeak-ng\x1f") + voice->voice + "\x1f" + text,
             file_ + ": " + at});
        (std::string(clipKey) == "nameVO" ? shownLang.nameClip : shownLang.descriptionClip) = path;
      }
      if (voice) page.languages.push_back(shownLang);
    }
    videoPage(textField(doc, "videoURL"), std::move(page));
  }

  // The empty voice is what makes run synthesise the clip itself instead of handing it to the
  // speech program.
  void beep(const char* path, const Tone& tone, const char* what) {
    add({path, "", "", toneKey(tone), what, tone});
  }

 private:
  void problem(const std::string& place, const std::string& what) {
    plan_.problems.push_back(file_ + ": " + place + ": " + what);
  }

  // The first clip to claim a path owns it. A later one with the same key shares it silently; one
  // with another key is reported and dropped.
  void add(Clip clip) {
    if (!isPlainRelative(clip.path) || fs::path(clip.path).extension() != ".wav") {
      plan_.problems.push_back(clip.source + ": " + clip.path +
                               " is not a .wav path under assets/narration/");
      return;
    }
    if (auto it = byPath_.find(clip.path); it != byPath_.end()) {
      const Clip& first = plan_.clips[it->second];
      if (first.key != clip.key)
        plan_.problems.push_back(clip.source + ": " + clip.path + " is also asked for by " +
                                 first.source + " with another text");
      return;  // one clip serves both when the texts agree
    }
    // Taken before push_back, so it is the index the clip is about to get. An index stays right
    // when the vector grows, where a pointer would not.
    byPath_[clip.path] = plan_.clips.size();
    plan_.clips.push_back(std::move(clip));
  }

  void videoPage(const std::string& url, VideoPage page) {
    if (url.rfind(kVideoScheme, 0) != 0) return;  // a link elsewhere: nothing to make
    const std::string path = url.substr(std::string(kVideoScheme).size());
    if (!isPlainRelative(path) || path.rfind("videos/", 0) != 0 ||
        fs::path(path).extension() != ".html") {
      problem("videoURL", "\"" + url + "\": only asset://videos/NAME.html pages are made");
      return;
    }
    page.file = path;
    // Unlike clips, pages are never shared: the first Detail keeps the file and the second is
    // reported.
    for (const VideoPage& other : plan_.pages)
      if (other.file == path) {
        problem("videoURL", path + " is also the page of " + other.source);
        return;
      }
    plan_.pages.push_back(std::move(page));
  }

  const fs::path& root_;
  Plan& plan_;
  std::string file_;
  std::map<std::string, size_t> byPath_;
};

// ---------------------------------------------------------------- manifest

std::map<std::string, std::string> readManifest(const fs::path& file) {
  // Stays empty when there is no manifest yet, and then every clip counts as new.
  std::map<std::string, std::string> entries;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;  // a damaged line: its clip is made again
    entries[line.substr(0, tab)] = line.substr(tab + 1);
  }
  return entries;
}

std::string manifestText(const std::map<std::string, std::string>& entries) {
  // The map is sorted by path, so the same entries always give the same text.
  std::string text = std::string(kManifestHeader) + "\n";
  for (auto& [path, hash] : entries) text += path + "\t" + hash + "\n";
  return text;
}

// Several build folders may run the tool on one assets folder at once: one run at a time.
class FolderLock {
 public:
  // flock waits here until another run lets go. O_CLOEXEC keeps the descriptor out of programs
  // started by this one, which could otherwise hold the lock after this run ends.
  explicit FolderLock(const fs::path& file)
      : fd_(::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
    if (fd_ >= 0) ::flock(fd_, LOCK_EX);
  }
  // Closing the descriptor releases the lock; the file itself stays for the next run.
  ~FolderLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  // A copy would close the same descriptor twice.
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_;
};

// ---------------------------------------------------------------- run

struct Options {
  fs::path root = ENGINELAB_SOURCE_ASSETS;
  fs::path out = ENGINELAB_GENERATED_ASSETS;  // generated files stay out of the source tree
  // hardware_concurrency may return 0 when the count is unknown, which the clamp turns into 1; 64
  // cores give 8. A --jobs value is not capped.
  int jobs = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 8);
  bool force = false;
};

int run(const Options& opt, std::ostream& out, std::ostream& err) {
  const fs::path& root = opt.out;  // where everything this run writes goes
  std::error_code ec;
  fs::create_directories(root / "narration", ec);
  fs::create_directories(root / "videos", ec);
  if (ec) {
    err << "enginelab narration: cannot make the folders under " << root.string() << ": "
        << ec.message() << '\n';
    return 1;
  }
  // Held until run returns, since the manifest is read, changed and written back within this span.
  FolderLock lock(root / "narration" / ".lock");

  Plan plan;
  Planner planner(opt.root, plan);
  for (const fs::path& file : candidateFiles(opt.root)) {
    std::string text, error;
    json doc;
    if (!readTextFile(file, text, error) || !parseJsonText(text, doc, error))
      continue;  // not this tool's to report: the content check names broken files
    if (doc.is_object() && textField(doc, "type") == "Detail") planner.detail(file, doc);
  }
  const Tone beepTone;
  // Added after the Details, so a Detail that names a beep's path claims it first and the clash is
  // reported against the beep.
  planner.beep(kBeep, beepTone, "the recognition beep");
  const Tone lostTone{.frequency = 520, .seconds = 0.22};
  planner.beep(kLostBeep, lostTone, "the marker-lost beep");

  const fs::path manifestFile = root / kManifest;
  const std::map<std::string, std::string> before = readManifest(manifestFile);
  // Receives only clips known to be in place. One that fails is left out and is therefore tried
  // again next time.
  std::map<std::string, std::string> after;
  std::vector<const Clip*> speak;
  int upToDate = 0, made = 0, removed = 0;
  std::vector<std::string> problems = plan.problems;

  for (const Clip& clip : plan.clips) {
    const std::string hash = hashOf(clip.key);
    auto it = before.find(clip.path);
    std::string why;
    // A matching hash is not enough: a clip that was deleted or damaged since fails isUsableWav
    // and is made again.
    if (!opt.force && it != before.end() && it->second == hash &&
        isUsableWav(root / clip.path, why)) {
      after[clip.path] = hash;
      ++upToDate;
      continue;
    }
    if (clip.voice.empty()) {
      std::string error;
      fs::create_directories((root / clip.path).parent_path(), ec);
      if (writeToneWav(root / clip.path, clip.tone, error)) {
        after[clip.path] = hash;
        ++made;
      } else {
        problems.push_back("assets/" + clip.path + ": " + error);
      }
      continue;
    }
    speak.push_back(&clip);
  }

  // The program is looked for only when there is something to speak, so an up-to-date folder needs
  // none installed.
  if (!speak.empty()) {
    SpeechProgram program;
    // Not part of a clip's key: switching programs alone leaves finished clips as they are, unless
    // --force is given.
    if (const char* p = std::getenv("ENGINELAB_SPEECH_PROGRAM"); p && *p) program.program = p;
    std::string error;
    const std::string executable = program.locate(error);
    if (executable.empty()) {
      // One problem stands for all the waiting clips; the tones, removals and pages are still
      // dealt with.
      problems.push_back("enginelab narration: " + error + "; " + std::to_string(speak.size()) +
                         " clips not made");
    } else {
      std::vector<SpeechJob> jobs;
      for (const Clip* c : speak) {
        const fs::path target = root / c->path;
        fs::create_directories(target.parent_path(), ec);
        // Not a .wav name, so nothing loads a half-written clip.
        fs::path tmp = target;
        // The temporary file sits beside its target, as in "oil.wav.part-4242", so the rename
        // stays on one file system and replaces the old clip in one step.
        tmp += ".part-" + std::to_string(::getpid());
        jobs.push_back({c->voice, c->text, tmp});
      }
      std::vector<SpeechOutcome> outcomes = speakAll(program, executable, jobs, opt.jobs);
      // speak, jobs and outcomes run in parallel: index i is the same clip in each.
      for (size_t i = 0; i < jobs.size(); ++i) {
        const Clip& c = *speak[i];
        std::string why = outcomes[i].error;
        if (outcomes[i].ok && isUsableWav(jobs[i].output, why)) {
          fs::rename(jobs[i].output, root / c.path, ec);
          if (!ec) {
            after[c.path] = hashOf(c.key);
            ++made;
            continue;
          }
          // The message is copied first, because the remove below overwrites ec.
          why = "cannot be put in place: " + ec.message();
        }
        fs::remove(jobs[i].output, ec);
        problems.push_back("assets/" + c.path + " (" + c.source + ", voice " + c.voice +
                           "): " + why);
      }
    }
  }

  // Clips this tool made for texts that are gone; files it did not make are never touched.
  for (auto& [path, hash] : before) {
    // The second test spares a clip that is still wanted but could not be made this time: its old
    // file stays, although its manifest entry goes.
    if (after.count(path) || std::any_of(plan.clips.begin(), plan.clips.end(),
                                         [&made = path](const Clip& c) { return c.path == made; }))
      continue;
    // The path comes from a text file that can be edited, so it is checked again before anything
    // is deleted.
    if (isPlainRelative(path) && path.rfind(kClipFolder, 0) == 0 && fs::remove(root / path, ec))
      ++removed;
  }

  std::string error;
  // Written after the clips are in place. If a run is cut short before this, the old hashes remain
  // and the changed clips are simply made again.
  if (!writeFileReplacing(manifestFile, manifestText(after), error))
    problems.push_back("assets/" + std::string(kManifest) + ": " + error);

  int pagesWritten = 0, pagesKept = 0;
  for (const VideoPage& page : plan.pages) {
    const fs::path file = root / page.file;
    const std::string html = renderVideoPage(page);
    std::ifstream in(file, std::ios::binary);
    std::stringstream old;
    old << in.rdbuf();
    // An identical page is left alone, which keeps its modification time. One that could not be
    // opened fails the test on the stream and is written.
    if (in && old.str() == html) {
      ++pagesKept;
      continue;
    }
    fs::create_directories(file.parent_path(), ec);
    if (writeFileReplacing(file, html, error))
      ++pagesWritten;
    else
      problems.push_back("assets/" + page.file + ": " + error);
  }

  for (const std::string& p : problems) err << p << '\n';
  auto count = [](size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
  };
  // The summary goes to out even when there are problems, whose full texts go to err.
  out << "narration: " << count(plan.details, "detail", "details") << ", "
      << count(made, "clip made", "clips made") << ", " << upToDate << " up to date, " << removed
      << " removed; " << count(pagesWritten, "video page written", "video pages written") << ", "
      << pagesKept << " unchanged";
  if (!problems.empty()) out << "; " << count(problems.size(), "problem", "problems");
  out << '\n';
  return problems.empty() ? 0 : 1;
}

}  // namespace

// Returns 0 when all went well or help was asked for, 1 when run met a problem, and 2 for bad
// arguments or a missing assets folder. Arguments are handled from left to right, so --help ends
// the command before later ones are looked at.
int runNarrationCommand(const std::vector<std::string>& args, std::ostream& out,
                        std::ostream& err) {
  Options opt;
  auto usage = [&](const std::string& why) {
    err << "enginelab narration: " << why << '\n' << kUsage;
    return 2;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      out << kUsage;
      return 0;
    }
    if (a == "--force") {
      opt.force = true;
    } else if (a == "--assets" || a == "--out" || a == "--jobs") {
      if (i + 1 >= args.size()) return usage(a + " needs a value");
      // Steps over the value, so the loop does not take it for an option.
      const std::string& v = args[++i];
      if (a == "--assets") {
        opt.root = v;
      } else if (a == "--out") {
        opt.out = v;
      } else {
        size_t used = 0;
        int n = 0;
        try {
          n = std::stoi(v, &used);
        } catch (...) {
          used = 0;
        }
        // stoi stops at the first character it cannot use, so "4x" gives 4 with used = 1 against a
        // size of 2 and is refused. When stoi throws, n is still 0, which refuses an empty value
        // too.
        if (used != v.size() || n < 1)
          return usage("--jobs needs a whole number of at least 1, not \"" + v + "\"");
        opt.jobs = n;
      }
    } else {
      return usage("unknown argument \"" + a + "\"");
    }
  }
  std::error_code ec;
  // A mistyped folder must stop here: run would find no Details in it and delete the clips made
  // earlier as no longer wanted.
  if (!fs::is_directory(opt.root, ec)) {
    err << "enginelab narration: " << opt.root.string() << " is not a folder\n";
    return 2;
  }
  return run(opt, out, err);
}

}  // namespace el::tools
