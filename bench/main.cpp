// The benchmark program: "taller_bench datos" (data layer at 100 000 clients), "taller_bench busquedas" (the
// search windows at that size), "taller_bench informes" (the report engine), "taller_bench grid" (the flex grid on 10 000 rows),
// "taller_bench diario" (write-ahead log against rollback journal), or
// no argument for all.
#include <QApplication>
#include <cstring>

int runDataBench();
int runSearchBench();
int runReportBench();
int runGridBench(int argc, char **argv);
int runJournalBench();

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const char *which = argc > 1 ? argv[1] : "";
    int rc = 0;
    if (!*which || std::strcmp(which, "datos") == 0)
        rc |= runDataBench();
    if (!*which || std::strcmp(which, "busquedas") == 0)
        rc |= runSearchBench();
    if (!*which || std::strcmp(which, "informes") == 0)
        rc |= runReportBench();
    if (!*which || std::strcmp(which, "diario") == 0)
        rc |= runJournalBench();
    if (!*which || std::strcmp(which, "grid") == 0) {
        char *args[] = {argv[0], nullptr};
        rc |= runGridBench(1, args);
    }
    return rc;
}
