// What the benchmarks share: the percentile of a list of times, the timing of a batch invoicing, and a program
// folder with the demonstration generator's clients.
#pragma once

#include "fixture.h"

#include <QDate>
#include <QList>
#include <memory>

class QAbstractButton;

// The value at the fraction p (0: the least, 0.5: the median, 1: the greatest) of the times; 0 for none.
double percentil(QList<double> v, double p);
// The median of the times (the upper one of an even count); 0 for none.
inline double mediana(QList<double> v) { return percentil(std::move(v), 0.5); }

// "Facturar" of a batch window clicked with the answers a user gives (Yes to "paid", OK to each invoice's preview):
// how many previews were asked for, and the milliseconds from the click to the first of them.
struct Lote {
    int previas = 0;
    double hastaPrimera = -1;
};
Lote facturarLote(QAbstractButton *facturar, int documentos);

// A program folder with a fresh file from "Nueva", the program pointed at it; nullptr (and why, on stderr) when it
// cannot be made.
std::unique_ptr<TempProgram> programaDePrueba();

// A program folder (the program pointed at it) whose file holds the demonstration generator's clients, each with
// that many vehicles, and no catalogues or documents, as of 9 April 2008; nullptr (and why, on stderr) when the
// folder cannot be made.
struct DemoDataCounts;
std::unique_ptr<TempProgram> programaConClientes(int clientes, double vehiculosPorCliente,
                                                DemoDataCounts *hechos = nullptr);

// The "today" of the generator's large file.
inline const QDate HoyFicheroGrande(2026, 4, 9);
// The large file the lists are measured on: `fichero` when given, else "grande-origen.tvx" in the program's folder;
// made from "Nueva" by the generator when it does not exist. "" when it cannot be made.
QString ficheroGrande(const TempProgram &programa, const QString &fichero);

class Menu;
// Opens the file of ruta.cfx as the program's start-up does (settings, the word index and the indexes it makes
// when missing) and shows the main window on it.
Menu *menuSobreElFichero();
