// The tests of one folder are one program (tests/CMakeLists.txt): each test file registers its test with one of
// the macros below in place of Qt's QTEST_MAIN, and the program's shared main (testmain.cpp) runs the test named
// first on its command line, with the rest of the line for Qt Test:
//
//   tests_clients tst_clientes -functions
//
// so that each test class still runs in a process of its own. A test's name is its file's name (tst_clientes).
// A process a test starts again from its own program (QCoreApplication::applicationFilePath(), a second workstation)
// runs the same test: the test's name is passed on in the environment (TALLER_TEST).
//
//   TALLER_TEST_MAIN(TestX)           as QTEST_MAIN: a QApplication (QGuiApplication, QCoreApplication for a test
//                                     program without Qt Widgets, without Qt Gui)
//   TALLER_TEST_GUILESS_MAIN(TestX)   as QTEST_GUILESS_MAIN: a QCoreApplication
//   TALLER_TEST_APPLESS_MAIN(TestX)   as QTEST_APPLESS_MAIN: no application object
//   TALLER_TEST_MAIN_FUNCTION(argc, argv) { ... }   a main of the test's own, in place of int main(argc, argv)
#pragma once

#include <QTest>

namespace testmain {

using Entry = int (*)(int argc, char **argv);

// Registers a test file's main under the file's name without folder or extension (file: its __FILE__).
bool add(const char *file, Entry entry);

}  // namespace testmain

// The registered main and its registration get a number of their own (__COUNTER__), so that the test files of a
// program compiled together as one (a unity build, tests/CMakeLists.txt) do not define one name twice.
#define TALLER_TEST_MAIN_FUNCTION(argc, argv) TALLER_TEST_MAIN_FUNCTION_NUMBERED(argc, argv, __COUNTER__)
#define TALLER_TEST_MAIN_FUNCTION_NUMBERED(argc, argv, n) TALLER_TEST_MAIN_FUNCTION_NAMED(argc, argv, n)
#define TALLER_TEST_MAIN_FUNCTION_NAMED(argc, argv, n)                                                         \
    static int tallerTestMain##n(int argc, char **argv);                                                        \
    [[maybe_unused]] static const bool tallerTestAdded##n = testmain::add(__FILE__, &tallerTestMain##n);        \
    static int tallerTestMain##n(int argc, char **argv)

// Qt Test's own main (QTEST_MAIN_WRAPPER), as the test file's registered main.
#define TALLER_TEST_WRAPPER(TestObject, ...)                                                                    \
    TALLER_TEST_MAIN_FUNCTION(argc, argv)                                                                       \
    {                                                                                                           \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                                      \
        __VA_ARGS__                                                                                             \
        TestObject tc;                                                                                          \
        QTEST_SET_MAIN_SOURCE_PATH                                                                              \
        return QTest::qExec(&tc, argc, argv);                                                                   \
    }

#define TALLER_TEST_MAIN(TestObject) TALLER_TEST_WRAPPER(TestObject, QTEST_MAIN_SETUP())
#define TALLER_TEST_GUILESS_MAIN(TestObject) TALLER_TEST_WRAPPER(TestObject, QTEST_QAPP_SETUP(QCoreApplication))
#define TALLER_TEST_APPLESS_MAIN(TestObject) TALLER_TEST_WRAPPER(TestObject)
