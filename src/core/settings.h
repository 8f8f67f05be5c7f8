// The settings files in the program folder: the database path ("ruta.cfx"), the ten numbering patterns
// ("conf.cfx") and the paths of the two outside programs the toolbar starts ("Autodata.cfx", "Tasacciones.cfx").
// All four hold records of quoted texts separated by commas, one record a line ended by CR LF, in Windows-1252
// bytes. Every file is read or written in one go.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// The numbering patterns, one per kind of document; empty until the start-up loads them.
extern QString NumAlbVentas;
extern QString NumAlbaranesODT;
extern QString NumArticulos;
extern QString NumEntradas;
extern QString NumFacVentas;
extern QString NumFacLibres;
extern QString NumFacturasODT;
extern QString NumODT;
extern QString NumRecibos;
extern QString NumPartes;

namespace settings {

// The folder of the executable, unless set otherwise (tests): it holds the template "Nueva", the report templates
// and the settings files. An empty folder restores the default.
QString programFolder();
void setProgramFolder(const QString &folder);

// Full names of the four files in the program folder.
QString rutaFile();
QString confFile();
QString autodataFile();
QString tasaccionesFile();

// Text as Windows-1252 bytes. A character the code page lacks becomes "?" and clears *ok.
QByteArray toAnsi(const QString &text, bool *ok = nullptr);
QString fromAnsi(const QByteArray &bytes);

// Whether a text can be written as a value and read back unchanged: no double quote, no line break, and
// every character in Windows-1252.
bool storable(const QString &value);
// Why a text cannot be written as a value ("no puede contener comillas dobles", the characters that
// Windows-1252 lacks, ...), or an empty text when it can.
QString unstorableReason(const QString &value);
// Whether a settings file can be written at this path now (its folder takes a new file); nothing is left
// behind by asking.
bool canWrite(const QString &path);

// Every value of the file, record after record. A quoted value runs to the next double quote, commas
// included, and anything after it up to the next comma is skipped; a value without quotes runs to the next
// comma with blanks trimmed. Blank lines hold no values. nullopt when the file is missing or unreadable.
std::optional<QStringList> readRecordValues(const QString &path);
// Replaces the file with one record of the values. Writes nothing and returns false when a value is not
// storable or the file cannot be written.
bool writeRecord(const QString &path, const QStringList &values);

// The database path; empty when the file is missing or holds no value.
QString readRuta();
bool writeRuta(const QString &databasePath);

// The paths of the outside programs; nullopt when the file is missing, empty when it holds no value.
std::optional<QString> readAutodata();
bool writeAutodata(const QString &programPath);
std::optional<QString> readTasacciones();
bool writeTasacciones(const QString &programPath);

// The ten patterns in the order of "conf.cfx": delivery notes of sales, of work orders, articles, purchase
// entries, sale invoices, free invoices, work-order invoices, work orders, receipts, tow-truck reports.
QStringList defaultPatterns();
QStringList patterns();

// Loads the patterns from "conf.cfx", ten values at a time, so that the last group wins; a last group of
// fewer than ten values leaves the patterns it lacks as they were, and an empty file leaves them all.
// When the file is missing the defaults are set and written. False when the file could not be read or the
// defaults could not be written (the defaults are in force all the same).
bool loadConf();
// Replaces "conf.cfx" with the ten current patterns. False, with nothing written, when the file cannot be
// written or a pattern is not storable (a double quote in it).
bool saveConf();

}  // namespace settings
