// A file name for the standard library's file functions (std::filesystem), naming the file QFile names: on
// Windows its UTF-16 text, elsewhere the bytes of QFile::encodeName (UTF-8). A path built from the text's
// 8-bit form would name another file on Windows as soon as the name has a letter outside the code page.
#pragma once

#include <QString>
#include <filesystem>

std::filesystem::path fsPath(const QString &fileName);
