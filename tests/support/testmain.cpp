// The main of every folder's test program (testmain.h).
#include "testmain.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {

std::map<std::string, testmain::Entry> &tests()
{
    static std::map<std::string, testmain::Entry> registered;
    return registered;
}

// "…/tests/clients/tst_clientes.cpp" -> "tst_clientes"
std::string nameOf(const char *file)
{
    std::string name(file);
    if (const auto slash = name.find_last_of("/\\"); slash != std::string::npos)
        name.erase(0, slash + 1);
    if (const auto dot = name.find('.'); dot != std::string::npos)
        name.erase(dot);
    return name;
}

const char *const nameVariable = "TALLER_TEST";

}  // namespace

bool testmain::add(const char *file, Entry entry)
{
    if (!tests().emplace(nameOf(file), entry).second) {
        std::fprintf(stderr, "%s: two tests of this name in one test program\n", nameOf(file).c_str());
        std::abort();
    }
    return true;
}

int main(int argc, char **argv)
{
    if (argc > 1) {
        if (const auto test = tests().find(argv[1]); test != tests().end()) {
            // The test runs with its name taken off the line, and passes it on to the processes it starts.
            qputenv(nameVariable, argv[1]);
            argv[1] = argv[0];
            return test->second(argc - 1, argv + 1);
        }
    }
    // A process started by a test from this program: the same test, with the whole line.
    if (const QByteArray name = qgetenv(nameVariable); !name.isEmpty()) {
        if (const auto test = tests().find(name.toStdString()); test != tests().end())
            return test->second(argc, argv);
    }
    std::fprintf(stderr, "Usage: %s TEST [Qt Test options]\nTests:", argc > 0 ? argv[0] : "tests");
    for (const auto &[name, entry] : tests())
        std::fprintf(stderr, " %s", name.c_str());
    std::fprintf(stderr, "\n");
    return 2;
}
