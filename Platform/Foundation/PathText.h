#pragma once
// Path texts as the platform treats them: "/"-separated, with trailing slashes ignored when a
// component is read, "/" alone as the root, and a leading "." marking a hidden file rather than
// an extension. Pure text operations: nothing here looks at the file system.

#include <string>
#include <string_view>
#include <vector>

namespace fnd::text {

// "/tmp/a.tiff" → "a.tiff"; "/tmp/" → "tmp"; "a///" → "a"; "/" → "/"; "" → "".
std::string lastPathComponent(std::string_view path);
// Text after the last "." of the last component: "/tmp/a.tar.gz" → "gz"; "" when there is none
// or the component's only "." is its first character (".profile", "a.", "/tmp/").
std::string pathExtension(std::string_view path);
// "/tmp/a.tiff" → "/tmp"; "/tmp/lock/" → "/tmp"; "/tmp" → "/"; "/" → "/"; "a.tiff" → "".
std::string stringByDeletingLastPathComponent(std::string_view path);
// "/tmp/a.tiff" → "/tmp/a"; "a..tiff" → "a."; "b.bundle/" → "b"; ".tiff" → ".tiff"; "/" → "/".
std::string stringByDeletingPathExtension(std::string_view path);
// Joins with one "/", collapses repeated slashes and drops a trailing one:
// ("/tmp/", "a") → "/tmp/a"; ("", "a") → "a"; ("/", "a") → "/a"; ("/tmp", "") → "/tmp".
std::string stringByAppendingPathComponent(std::string_view path, std::string_view component);
// ("/tmp/a.old", "tiff") → "/tmp/a.old.tiff"; ("/tmp/", "tiff") → "/tmp.tiff". The path comes
// back unchanged when there is nothing to extend (empty or root) or the extension holds a "/".
std::string stringByAppendingPathExtension(std::string_view path, std::string_view extension);
// "/tmp/a" → {"/", "tmp", "a"}; "tmp/a/" → {"tmp", "a", "/"} (a trailing slash is a last "/"
// component); "" → {}.
std::vector<std::string> pathComponents(std::string_view path);
// Repeated slashes and "." components removed, trailing slash dropped; in an absolute path ".."
// removes the component before it and never climbs above the root ("/a/../../b" → "/b"); a
// relative path keeps its ".." components. Purely textual: symbolic links are not followed and
// "~" is not expanded (no path of this system starts with one).
std::string stringByStandardizingPath(std::string_view path);

} // namespace fnd::text
