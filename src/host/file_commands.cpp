#include <algorithm>
#include <cctype>
#include <vector>

#include "host/base64.h"
#include "host/commands.h"
#include "host/datadir.h"
#include "host/error.h"
#include "host/fsutil.h"
#include "host/names.h"
#include "host/text.h"

namespace privanto::commands {
namespace {

// The text after the last "." when it is 1 to 8 ASCII letters or digits, lower-cased.
std::string extension_of(std::string_view name) {
  std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return "";
  std::string_view ext = name.substr(dot + 1);
  if (ext.empty() || ext.size() > 8) return "";
  std::string lower;
  for (char c : ext) {
    if (!std::isalnum(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) >= 0x80) {
      return "";
    }
    lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return lower;
}

void open_like_open_path(Platform& platform, const std::string& target) {
  if (!platform.open_with_default(target)) platform.spawn_system_opener(target);
}

// Whether `target` is `folder` itself or lies below it, compared component by component after
// lexical normalisation: ".../Kalvera Privanto2" and ".../Kalvera Privanto/../x" are outside.
bool lies_in(const fs::path& folder, const fs::path& target) {
  if (!target.is_absolute() || !folder.is_absolute()) return false;
  auto components = [](const fs::path& path) {
    std::vector<fs::path> parts;
    for (const auto& part : path.lexically_normal()) {
      if (!part.empty()) parts.push_back(part);
    }
    return parts;
  };
  std::vector<fs::path> base = components(folder);
  std::vector<fs::path> inner = components(target);
  if (inner.size() < base.size()) return false;
  if (std::find(inner.begin(), inner.end(), fs::path("..")) != inner.end()) return false;
  return std::equal(base.begin(), base.end(), inner.begin());
}

}  // namespace

json write_export(Platform& platform, const Args& args) {
  std::string bytes = base64_decode(args.text("b64"));
  const std::string& subdir = args.text("subdir");
  // One folder inside the data folder, named plainly: no path, no way up or out.
  if (is_blank(subdir) || subdir == "." || subdir == ".." ||
      subdir.find_first_of("/\\") != std::string::npos || sanitize_name(subdir, "") != subdir) {
    throw CommandError("Ungültiger Exportordner „" + subdir +
                       "“: nur ein einfacher Ordnername ohne Pfad ist erlaubt.");
  }
  std::string name = sanitize_name(args.text("name"), "export.bin");
  fs::path folder = data_subfolder(resolve_data_dir(platform, args.optional_text("dir")), subdir);
  // An export never takes the place of another document unless the page asks for it; a
  // replacement is made like the data file's, so that a failed write keeps the earlier file.
  if (!args.flag("replace")) return path_to_text(write_new_file_durably(folder, name, bytes));
  fs::path target = folder / name;
  replace_file_durably(target, bytes);
  return path_to_text(target);
}

json save_file(Platform& platform, const Args& args) {
  const std::string& name = args.text("name");
  std::string bytes = base64_decode(args.text("b64"));
  std::string expected = extension_of(name);
  auto chosen = platform.choose_save_path(name, expected);
  if (!chosen) return nullptr;
  fs::path target = *chosen;
  if (!expected.empty() && extension_of(target.filename().string()) != expected) {
    target += "." + expected;
  }
  replace_file_durably(target, bytes);
  return path_to_text(target);
}

json open_path(Platform& platform, const Args& args) {
  // A path from a data file, a snapshot or a stored file name reaches the desktop's opener,
  // which runs what it opens: only the data folder and what lies in it may go there.
  const std::string& path = args.text("path");
  if (!lies_in(resolve_data_dir(platform, args.optional_text("dir")), fs::path(path))) {
    throw CommandError("Der Pfad liegt außerhalb des Datenordners.");
  }
  open_like_open_path(platform, path);
  return nullptr;
}

json open_sibling(Platform& platform, const Args& args) {
  fs::path folder = platform.executable_path().parent_path();
  if (folder.empty()) throw CommandError("kein Verzeichnis");
  // Only a file below the executable's folder, named by plain segments: no way up or out.
  const std::string& name = args.text("name");
  fs::path relative(name);
  bool plain = !name.empty() && relative.is_relative() && name.find('\\') == std::string::npos &&
               name.find("//") == std::string::npos;
  for (const auto& segment : relative) {
    if (segment.empty() || segment == "." || segment == "..") plain = false;
  }
  if (!plain) {
    throw CommandError(
        "Ungültiger Dateiname: nur ein Dateiname unterhalb des Programmordners ist erlaubt");
  }
  fs::path target = folder / relative;
  if (!has_metadata(target)) return false;
  // A link inside must not lead outside either.
  std::error_code ec;
  fs::path real_folder = fs::weakly_canonical(folder, ec);
  fs::path real_target = fs::weakly_canonical(target, ec);
  auto [end, rest] =
      std::mismatch(real_folder.begin(), real_folder.end(), real_target.begin(), real_target.end());
  if (ec || end != real_folder.end()) {
    throw CommandError(
        "Ungültiger Dateiname: nur ein Dateiname unterhalb des Programmordners ist erlaubt");
  }
  open_like_open_path(platform, target.string());
  return true;
}

}  // namespace privanto::commands
