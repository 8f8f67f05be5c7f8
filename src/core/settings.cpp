/*
 * Keeps the program's settings files and the ten numbering patterns that conf.cfx holds. Each file
 * is a list of comma-separated records stored as Windows-1252 bytes. A read decodes the bytes with
 * fromAnsi, splits the text into lines and hands each non-blank line to splitRecord. A write
 * checks every value with storable, encodes it with toAnsi and replaces the file through
 * QSaveFile. The pattern globals are reached only through kPatterns by position: loadConf fills
 * them, and patterns and saveConf read them back in the same order.
 */
#include "settings.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

QString NumAlbVentas;
QString NumAlbaranesODT;
QString NumArticulos;
QString NumEntradas;
QString NumFacVentas;
QString NumFacLibres;
QString NumFacturasODT;
QString NumODT;
QString NumRecibos;
QString NumPartes;

namespace settings {

namespace {

// Empty means the executable's folder; any other text replaces it in every file path below.
QString folderOverride;

// Bytes 0x80 to 0x9F of Windows-1252; the five bytes the code page leaves undefined keep their C1 code point,
// as Windows itself reads them. The rest of the code page is Latin-1.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Position i of a conf.cfx record is stored in kPatterns[i], so this order must match that of
// defaultPatterns.
QString *const kPatterns[10] = {
    &NumAlbVentas, &NumAlbaranesODT, &NumArticulos, &NumEntradas, &NumFacVentas,
    &NumFacLibres, &NumFacturasODT, &NumODT,       &NumRecibos,  &NumPartes,
};

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Appends to values without clearing it, so the values of several lines build one list. Example:
// `"a,b" x, c` gives "a,b" (the quote ends at index 4, " x" is skipped up to the comma) and then
// "c". A trailing comma adds an empty last value.
void splitRecord(const QString &line, QStringList &values)
{
    const qsizetype n = line.size();
    qsizetype pos = 0;
    while (true) {
        while (pos < n && isBlank(line[pos]))
            ++pos;
        qsizetype comma;
        if (pos < n && line[pos] == QLatin1Char('"')) {
            qsizetype close = line.indexOf(QLatin1Char('"'), pos + 1);
            // An unclosed quote runs to the end of the line, and the comma search that follows
            // from n + 1 then finds nothing, which ends the record.
            if (close < 0)
                close = n;
            values.append(line.mid(pos + 1, close - pos - 1));
            comma = line.indexOf(QLatin1Char(','), close + 1);
        } else {
            comma = line.indexOf(QLatin1Char(','), pos);
            values.append(line.mid(pos, (comma < 0 ? n : comma) - pos).trimmed());
        }
        if (comma < 0)
            return;
        pos = comma + 1;
    }
}

// A file that exists but holds no value gives an empty text from value(0) rather than nullopt.
std::optional<QString> readOneValue(const QString &path)
{
    const auto values = readRecordValues(path);
    if (!values)
        return std::nullopt;
    return values->value(0);
}

}  // namespace

QString programFolder()
{
    return folderOverride.isEmpty() ? QCoreApplication::applicationDirPath() : folderOverride;
}

void setProgramFolder(const QString &folder)
{
    folderOverride = folder;
}

QString rutaFile()
{
    return programFolder() + QStringLiteral("/ruta.cfx");
}

QString confFile()
{
    return programFolder() + QStringLiteral("/conf.cfx");
}

QString autodataFile()
{
    return programFolder() + QStringLiteral("/Autodata.cfx");
}

QString tasaccionesFile()
{
    return programFolder() + QStringLiteral("/Tasacciones.cfx");
}

QByteArray toAnsi(const QString &text, bool *ok)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    bool all = true;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // ASCII and 0xA0–0xFF are the same code points in Latin-1, so they map straight to a byte;
        // only the 32 bytes 0x80–0x9F go through the table, searched one entry at a time.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            bytes.append(char(u));
            continue;
        }
        int found = -1;
        for (int i = 0; i < 32 && found < 0; ++i) {
            if (kHighControls[i] == u)
                found = i;
        }
        if (found >= 0) {
            bytes.append(char(0x80 + found));
        } else {
            bytes.append('?');
            all = false;
        }
    }
    if (ok)
        *ok = all;
    return bytes;
}

QString fromAnsi(const QByteArray &bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        // Every byte decodes to some character, so reading never fails on content.
        text.append(u >= 0x80 && u < 0xA0 ? QChar(kHighControls[u - 0x80]) : QChar(u));
    }
    return text;
}

bool storable(const QString &value)
{
    if (value.contains(QLatin1Char('"')) || value.contains(QLatin1Char('\r')) || value.contains(QLatin1Char('\n')))
        return false;
    bool ok = false;
    // Only the ok flag of toAnsi is wanted here; the bytes are thrown away.
    toAnsi(value, &ok);
    return ok;
}

QString unstorableReason(const QString &value)
{
    if (value.contains(QLatin1Char('"')))
        return QStringLiteral("no puede contener comillas dobles");
    if (value.contains(QLatin1Char('\r')) || value.contains(QLatin1Char('\n')))
        return QStringLiteral("no puede contener saltos de línea");
    QStringList ajenos;
    // Going through UCS-4 keeps a surrogate pair as one character. Each failing character is
    // listed once, in the order it first appears.
    for (const char32_t c : value.toUcs4()) {
        const QString caracter = QString::fromUcs4(&c, 1);
        bool ok = false;
        toAnsi(caracter, &ok);
        if (!ok && !ajenos.contains(caracter))
            ajenos.append(caracter);
    }
    if (!ajenos.isEmpty())
        return QStringLiteral("contiene caracteres que no admite la codificación Windows-1252 (%1)")
            .arg(ajenos.join(QStringLiteral(" ")));
    return QString();
}

bool canWrite(const QString &path)
{
    const QFileInfo info(path);
    // A folder or another non-file at the path cannot be replaced.
    if (info.exists() && !info.isFile())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Discarding the QSaveFile leaves any existing file as it was, so the check writes nothing.
    file.cancelWriting();
    return true;
}

std::optional<QStringList> readRecordValues(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString text = fromAnsi(file.readAll());
    file.close();

    QStringList values;
    qsizetype start = 0;
    // A CR, an LF or a CR LF pair each end one line; the pair is skipped as a unit so that it does
    // not make an empty line.
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != QLatin1Char('\r') && text[end] != QLatin1Char('\n'))
            ++end;
        const QString line = text.mid(start, end - start);
        if (!line.trimmed().isEmpty())
            splitRecord(line, values);
        if (end + 1 < text.size() && text[end] == QLatin1Char('\r') && text[end + 1] == QLatin1Char('\n'))
            ++end;
        start = end + 1;
    }
    return values;
}

bool writeRecord(const QString &path, const QStringList &values)
{
    QByteArray record;
    for (qsizetype i = 0; i < values.size(); ++i) {
        // Every value is checked before the file is opened, so a refused value leaves the old file
        // whole.
        if (!storable(values[i]))
            return false;
        if (i > 0)
            record.append(',');
        // Every value is quoted, an empty one included (`""`); an empty list writes only CR LF.
        record.append('"').append(toAnsi(values[i])).append('"');
    }
    record.append("\r\n");

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // A short write is cancelled so that the old file survives; commit then replaces it in one
    // step.
    if (file.write(record) != record.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QString readRuta()
{
    return readOneValue(rutaFile()).value_or(QString());
}

bool writeRuta(const QString &databasePath)
{
    return writeRecord(rutaFile(), {databasePath});
}

std::optional<QString> readAutodata()
{
    return readOneValue(autodataFile());
}

bool writeAutodata(const QString &programPath)
{
    return writeRecord(autodataFile(), {programPath});
}

std::optional<QString> readTasacciones()
{
    return readOneValue(tasaccionesFile());
}

bool writeTasacciones(const QString &programPath)
{
    return writeRecord(tasaccionesFile(), {programPath});
}

QStringList defaultPatterns()
{
    return {
        QStringLiteral("AR&Año&/&Mes&/&"), QStringLiteral("AL&Año&/&Mes&/&"), QStringLiteral("A&Año&/&Mes&/&"),
        QStringLiteral("EN&Año&/&Mes&/&"), QStringLiteral("FV&Año&/&Mes&/&"), QStringLiteral("FL/&"),
        QStringLiteral("FR&Año&/&Mes&/&"), QStringLiteral("ODT/&"),           QStringLiteral("Año&/&Mes&/&"),
        QStringLiteral("PG&Mes&/&"),
    };
}

QStringList patterns()
{
    QStringList list;
    for (const QString *p : kPatterns)
        list.append(*p);
    return list;
}

bool loadConf()
{
    const QString path = confFile();
    if (!QFile::exists(path)) {
        const QStringList defaults = defaultPatterns();
        // The globals are set before the write, so a failed write still leaves the defaults in
        // force.
        for (int i = 0; i < 10; ++i)
            *kPatterns[i] = defaults[i];
        return writeRecord(path, defaults);
    }
    const auto values = readRecordValues(path);
    if (!values)
        return false;
    // The index wraps every ten values. With twelve values, the last two overwrite NumAlbVentas
    // and NumAlbaranesODT a second time.
    for (qsizetype i = 0; i < values->size(); ++i)
        *kPatterns[i % 10] = values->at(i);
    return true;
}

bool saveConf()
{
    return writeRecord(confFile(), patterns());
}

}  // namespace settings
