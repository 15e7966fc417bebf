#pragma once
#include <QString>

namespace zcgl::test {

// A source file's path within the tree the tests were built from ("src/card/CardStore.cpp"),
// however the compiler was given it and wherever the checkout lies; the path unchanged when
// no file of the tree has it.
QString PlaceInTree(const char* file);
// The top of the tree the tests were built from.
QString SourceTree();

}  // namespace zcgl::test
