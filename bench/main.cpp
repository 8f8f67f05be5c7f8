// The benchmark program: "taller_bench datos" (data layer at 100 000 clients), "taller_bench busquedas [CLIENTS]"
// (the search windows at that size, or at CLIENTS clients with two vehicles each), "taller_bench informes" (the report engine), "taller_bench grid" (the flex grid on 10 000 rows), or
// no argument for all.
#include <QApplication>
#include <cstdlib>
#include <cstring>

int runDataBench();
int runSearchBench(int clients);
int runReportBench();
int runGridBench(int argc, char **argv);

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const char *which = argc > 1 ? argv[1] : "";
    int rc = 0;
    if (!*which || std::strcmp(which, "datos") == 0)
        rc |= runDataBench();
    if (!*which || std::strcmp(which, "busquedas") == 0)
        rc |= runSearchBench(std::strcmp(which, "busquedas") == 0 && argc > 2 ? std::atoi(argv[2]) : 100000);
    if (!*which || std::strcmp(which, "informes") == 0)
        rc |= runReportBench();
    if (!*which || std::strcmp(which, "grid") == 0) {
        char *args[] = {argv[0], nullptr};
        rc |= runGridBench(1, args);
    }
    return rc;
}
