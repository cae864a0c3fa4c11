#pragma once
// URLs: the well-formed absolute URI test, and opening a URL in the system browser.
//
// Opening runs xdg-open directly (fork and exec, the URL as its one argument; never a shell),
// and only for well-formed absolute http and https URLs, and asset://PATH links to pages shipped
// with the app (opened as the file under the content folder, or else under the build's folder of
// generated pages). Addresses with a user name or password ("https://user:pw@host/") and
// addresses longer than 8 KB are refused. In headless mode (the default, so tests and scripts
// never start a browser) the request is logged and recorded, not opened; the desktop backend
// switches headless off while its window is open.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace el {

// Standard URI syntax (RFC 3986) with a scheme, everything correctly escaped: "http://a/b%20c"
// is, "http://a/b c" and "www.example.com/x" (no scheme) and "" are not. A fragment is allowed.
bool isWellFormedAbsoluteUri(std::string_view text);

class Url {
 public:
  static void setHeadless(bool headless);
  static bool headless();

  // Opens the URL (or, headless, logs it); false when it is refused or cannot be opened.
  static bool open(std::string_view url);

  // Opens a file of ours (the printed sheet) with the desktop's program for it: xdg-open with
  // the absolute path as its one argument. Only an existing regular file is opened; headless,
  // the request is logged and recorded, not opened.
  static bool openFile(const std::filesystem::path& file);
  // Every file asked to open so far, as absolute paths, oldest first.
  static const std::vector<std::string>& fileRequests();

  // What runs a program: gets the argument vector (argv[0] is the program); true when started.
  // The default forks and executes it, without a shell; tests put their own.
  using Launcher = std::function<bool(const std::vector<std::string>& argv)>;
  static void setLauncher(Launcher launcher);  // empty: the default
  // Every URL asked to open so far (opened or only logged), as it was asked, oldest first.
  static const std::vector<std::string>& requests();
  static void clearRequests();
};

}  // namespace el
