/*
 * Fills an existing database of this program with made-up but repeatable data: company details,
 * catalogues, staff, insurers and tariffs, clients with vehicles, and months of work orders,
 * counter sales, purchases, receipts, sundry invoices and tow reports. generateDemoData opens the
 * file, checks that it has the Clientes table, and runs one Generator inside a single transaction
 * that is rolled back if anything throws. Generator::run calls its stages in a fixed order,
 * because later stages draw on the vectors of ids, articles, clients, vehicles and insurers that
 * earlier stages fill. Every row goes through a Statement with values bound by position. Every
 * random choice comes from one seeded Random, so the order of the draws is part of the output.
 * Numbers continues document numbering from what is already stored, and the article stock is
 * tracked in memory and written back at the end.
 */
#include "demodata.h"

#include "amountinwords.h"

#include "platform/data/database.h"
#include "system.h"

#include <sqlite3.h>

#include <QHash>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <random>

namespace {

// ---------------------------------------------------------------------------------------------------------
// Writing rows: one prepared statement per table, values bound by position.

struct Value {
    // The tag chooses which of the three fields Statement::run binds. The implicit constructors
    // let one braced list mix ints, doubles, C strings, QStrings, dates and nullptr, with one
    // value per placeholder.
    enum Type { Null, Integer, Real, Text } type = Null;
    qint64 integer = 0;
    double real = 0;
    QByteArray text;

    // nullptr binds SQL NULL. It is used for columns the demo data leaves empty.
    Value(std::nullptr_t) {}
    Value(int v) : type(Integer), integer(v) {}
    Value(qint64 v) : type(Integer), integer(v) {}
    Value(double v) : type(Real), real(v) {}
    Value(const char *v) : type(Text), text(v) {}
    // A null QString, such as QString(), binds NULL, while an empty but non-null string binds
    // empty text. So the conditional QString() arguments below mean "no value".
    Value(const QString &v) : type(v.isNull() ? Null : Text), text(v.toUtf8()) {}
    // Dates are stored as ISO text (yyyy-MM-dd), and an invalid date becomes NULL rather than an
    // empty string.
    Value(const QDate &d) : type(d.isValid() ? Text : Null), text(d.toString(Qt::ISODate).toUtf8()) {}
};

// Adds the connection's latest SQLite error message to the description, which is usually the SQL
// text, and throws DbError. Because it is noreturn, callers can use it in a bare if with no else
// branch.
[[noreturn]] void fail(sqlite3 *db, const QString &what)
{
    throw DbError(what + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(db)));
}

class Statement {
public:
    // The statement is prepared once and reused for every row. A failed preparation throws with
    // the SQL text, so a misspelt table or column shows up before any row of that kind is written.
    Statement(sqlite3 *db, const char *sql) : m_db(db)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
            fail(db, QString::fromUtf8(sql));
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    // Copying is deleted because two copies would finalize the same statement handle.
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // Runs the statement with these values; returns the key of the row it added.
    qint64 run(std::initializer_list<Value> values)
    {
        // SQLite parameters are 1-based, and values bind in list order. Each list must therefore
        // follow the order of the placeholders. Any placeholders left over stay NULL, because the
        // bindings are cleared after every run.
        int i = 1;
        for (const Value &v : values) {
            switch (v.type) {
            case Value::Null: sqlite3_bind_null(m_stmt, i); break;
            case Value::Integer: sqlite3_bind_int64(m_stmt, i, v.integer); break;
            case Value::Real: sqlite3_bind_double(m_stmt, i, v.real); break;
            case Value::Text:
                // SQLITE_TRANSIENT makes SQLite copy the bytes. This is needed because the Value,
                // and the QByteArray inside it, are temporaries of the initializer list that die
                // when run returns.
                sqlite3_bind_text(m_stmt, i, v.text.constData(), int(v.text.size()), SQLITE_TRANSIENT);
                break;
            }
            ++i;
        }
        const int rc = sqlite3_step(m_stmt);
        // Reset and clear-bindings happen before the result check, so a statement that failed can
        // still be used again.
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW)
            fail(m_db, QString::fromUtf8(sqlite3_sql(m_stmt)));
        // This is the connection's last inserted rowid, not anything specific to this statement.
        // For the UPDATE in storeStock, or an INSERT ... SELECT that adds no row, it is the id of
        // some earlier insert, and callers ignore it.
        return sqlite3_last_insert_rowid(m_db);
    }

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
};

// Reads the first column of the first row. It returns 0 when there is no row, and also when the
// value is NULL, because sqlite3_column_int64 reads NULL as 0.
qint64 scalarInt(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
        fail(db, QString::fromUtf8(sql));
    qint64 result = 0;
    if (sqlite3_step(stmt) == SQLITE_ROW)
        result = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    return result;
}

void exec(sqlite3 *db, const char *sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(db, QString::fromUtf8(sql));
}

// ---------------------------------------------------------------------------------------------------------
// Chance. A fixed generator with our own range reduction, so that the data do not depend on the library.

class Random {
public:
    // The output of std::mt19937 is fixed by the C++ standard, and the range reduction below is
    // plain modulo. The standard library's distributions are not used because their algorithms
    // differ between implementations.
    explicit Random(quint32 seed) : m_gen(seed) {}
    // Returns a value in [0, n). For n <= 1 it returns 0 without drawing, so picking from a
    // one-element list does not move the generator; if such a list grows, every later draw shifts.
    int below(int n) { return n <= 1 ? 0 : int(m_gen() % quint32(n)); }
    // Both ends are inclusive: between(1, 3) is 1 + below(3), which gives 1, 2 or 3.
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    // True for `percent` of the 100 equally likely values. chance(0) is never true and chance(100)
    // is always true.
    bool chance(int percent) { return below(100) < percent; }
    // The 32-bit draw is divided by 2^32, so the result lies in [lo, hi) and never reaches hi. For
    // example, real(0.8, 1.4) ranges from 0.8 up to just under 1.4.
    double real(double lo, double hi) { return lo + (hi - lo) * (m_gen() / 4294967296.0); }
    // The array length N is deduced from the array type, so a braced list of literals such as {5,
    // 10, 15, 25} can be passed too.
    template<typename T, size_t N> const T &pick(const T (&items)[N]) { return items[below(int(N))]; }
    // Each character is drawn on its own and leading zeros are kept. That is why numbers such as
    // phone or account digits are built as text.
    QString digits(int count)
    {
        QString s;
        for (int i = 0; i < count; ++i)
            s += QChar(u'0' + below(10));
        return s;
    }

private:
    std::mt19937 m_gen;
};

// std::round sends halves away from zero, but a value such as 2.675 is stored just below its half
// in binary, so round2 gives 2.67.
double round2(double v) { return std::round(v * 100.0) / 100.0; }
double round4(double v) { return std::round(v * 10000.0) / 10000.0; }

// The width is a minimum: pad(7, 4) is "0007", but pad(12345, 4) is "12345" and is never cut
// short.
QString pad(qint64 n, int width) { return QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0')); }

// The document prefix of the default numbering patterns: letters, two-digit year and month ("FR08/04/").
QString monthPrefix(const char *letters, const QDate &d)
{
    // The last two digits of the year and the month, each zero-padded to two, then a slash.
    // Numbers therefore restart with each new month's prefix.
    return QString::fromLatin1(letters) + pad(d.year() % 100, 2) + u'/' + pad(d.month(), 2) + u'/';
}

// An amount as the counter-sale header stores it: a point as decimal mark, no trailing zeros.
QString amountText(double v)
{
    // Trailing zeros are trimmed and then a bare point is dropped: 12.50 gives "12.5", 12.00 gives
    // "12", and 0 gives "0". The loop stops at the point, so zeros in the integer part stay.
    QString s = QString::number(round2(v), 'f', 2);
    while (s.endsWith(u'0'))
        s.chop(1);
    if (s.endsWith(u'.'))
        s.chop(1);
    return s;
}

// The letter is chosen by the remainder of the number divided by 23, used as an index into the
// fixed 23-letter table. For 12345678 the remainder is 14, so the fifteenth letter is used.
QChar nifLetter(quint32 number) { return QChar::fromLatin1("TRWAGMYFPDXBNJZSQVHLCKE"[number % 23]); }

QString personalTaxNumber(Random &rnd)
{
    // The number lies between 1,000,000 and 79,999,999 and is padded to eight digits. Numbers
    // below 10,000,000 therefore start with a zero, and the letter is computed from the unpadded
    // value.
    const quint32 number = quint32(rnd.between(1000000, 79999999));
    return pad(number, 8) + nifLetter(number);
}

// A company tax number of a limited company ("B", seven digits, control digit).
QString companyTaxNumber(Random &rnd)
{
    // Worked example with digits 1234567. Digits in even positions are doubled and their own
    // digits summed: 2, 6, 1 (from 10) and 5 (from 14). Digits in odd positions are added as they
    // are: 2, 4 and 6. The sum is 26, so the control digit is (10 - 6) % 10 = 4, giving
    // "B12345674".
    const QString digits = rnd.digits(7);
    int sum = 0;
    for (int i = 0; i < 7; ++i) {
        const int d = digits.at(i).digitValue();
        if (i % 2 == 0) {
            const int twice = 2 * d;
            sum += twice / 10 + twice % 10;
        } else {
            sum += d;
        }
    }
    return QStringLiteral("B") + digits + QString::number((10 - sum % 10) % 10);
}

// ---------------------------------------------------------------------------------------------------------
// Word lists.

struct Town {
    const char *name;
    const char *province;
    const char *postcode;
};

// kSuppliers refers to entries here by index, so reordering or shortening this list changes the
// towns of the fixed suppliers.
const Town kTowns[] = {
    {"MADRID", "MADRID", "28010"},          {"ALCALA DE HENARES", "MADRID", "28801"},
    {"GETAFE", "MADRID", "28901"},          {"LEGANES", "MADRID", "28911"},
    {"MOSTOLES", "MADRID", "28931"},        {"ALCORCON", "MADRID", "28921"},
    {"FUENLABRADA", "MADRID", "28941"},     {"TORREJON DE ARDOZ", "MADRID", "28850"},
    {"GUADALAJARA", "GUADALAJARA", "19001"}, {"AZUQUECA DE HENARES", "GUADALAJARA", "19200"},
    {"TOLEDO", "TOLEDO", "45001"},          {"TALAVERA DE LA REINA", "TOLEDO", "45600"},
    {"ILLESCAS", "TOLEDO", "45200"},        {"SEGOVIA", "SEGOVIA", "40001"},
    {"AVILA", "AVILA", "05001"},            {"CUENCA", "CUENCA", "16001"},
    {"ARANJUEZ", "MADRID", "28300"},        {"COLLADO VILLALBA", "MADRID", "28400"},
    {"ALCOBENDAS", "MADRID", "28100"},      {"SAN SEBASTIAN DE LOS REYES", "MADRID", "28700"},
    {"PARLA", "MADRID", "28980"},           {"VALDEMORO", "MADRID", "28340"},
    {"ARGANDA DEL REY", "MADRID", "28500"},  {"RIVAS-VACIAMADRID", "MADRID", "28521"},
};

const char *const kMaleNames[] = {
    "ANTONIO", "JOSE", "MANUEL", "FRANCISCO", "JUAN", "DAVID", "JOSE ANTONIO", "JAVIER", "JOSE LUIS",
    "CARLOS", "JESUS", "ALEJANDRO", "MIGUEL", "RAFAEL", "PEDRO", "ANGEL", "PABLO", "FERNANDO", "LUIS",
    "SERGIO", "JORGE", "ALBERTO", "ALVARO", "DIEGO", "RAUL", "ENRIQUE", "RAMON", "VICENTE", "IGNACIO",
};

const char *const kFemaleNames[] = {
    "MARIA CARMEN", "MARIA", "CARMEN", "JOSEFA", "ISABEL", "ANA MARIA", "MARIA PILAR", "LAURA", "ANA",
    "CRISTINA", "MARTA", "FRANCISCA", "ANTONIA", "DOLORES", "LUCIA", "ELENA", "PILAR", "SARA", "PAULA",
    "RAQUEL", "ROSA MARIA", "MERCEDES", "BEATRIZ", "SILVIA", "TERESA", "NURIA", "PATRICIA", "ROCIO",
};

const char *const kSurnames[] = {
    "GARCIA", "RODRIGUEZ", "GONZALEZ", "FERNANDEZ", "LOPEZ", "MARTINEZ", "SANCHEZ", "PEREZ", "GOMEZ",
    "MARTIN", "JIMENEZ", "RUIZ", "HERNANDEZ", "DIAZ", "MORENO", "MUÑOZ", "ALVAREZ", "ROMERO", "ALONSO",
    "GUTIERREZ", "NAVARRO", "TORRES", "DOMINGUEZ", "VAZQUEZ", "RAMOS", "GIL", "RAMIREZ", "SERRANO",
    "BLANCO", "MOLINA", "MORALES", "SUAREZ", "ORTEGA", "DELGADO", "CASTRO", "ORTIZ", "RUBIO", "MARIN",
    "SANZ", "NUÑEZ", "IGLESIAS", "MEDINA", "GARRIDO", "CORTES", "CASTILLO", "SANTOS", "LOZANO", "GUERRERO",
    "CANO", "PRIETO", "MENDEZ", "CRUZ", "CALVO", "GALLEGO", "VIDAL", "LEON", "MARQUEZ", "HERRERA",
};

const char *const kStreets[] = {
    "C/ MAYOR", "C/ REAL", "AVDA. DE LA CONSTITUCION", "C/ SAN ISIDRO", "PLAZA DE ESPAÑA", "C/ TOLEDO",
    "C/ ALCALA", "AVDA. DE MADRID", "C/ DEL CARMEN", "C/ SAN JUAN", "PASEO DE LA ESTACION", "C/ LA PAZ",
    "C/ CERVANTES", "C/ GOYA", "AVDA. DE EUROPA", "C/ DEL SOL", "C/ NUEVA", "C/ DEL PILAR", "C/ ERAS",
    "CTRA. DE VALENCIA", "C/ LAS HUERTAS", "C/ DE LA IGLESIA", "C/ DEL RIO", "RONDA DEL SUR",
};

const char *const kTrades[] = {
    "TRANSPORTES", "CONSTRUCCIONES", "REFORMAS", "DISTRIBUCIONES", "FONTANERIA", "ELECTRICIDAD",
    "MUDANZAS", "PANADERIA", "JARDINERIA", "MENSAJERIA", "INSTALACIONES", "AUTOESCUELA", "TAXI",
};

// Each form starts with a space because it is appended straight to a trade name and surname.
const char *const kCompanyForms[] = {" S.L.", " S.A.", " S.L.U.", " S.COOP."};

const char *const kBanks[] = {
    "CAJA PROVINCIAL", "BANCO DEL COMERCIO", "CAJA RURAL DEL CENTRO", "BANCO DE CASTILLA", "CAJA DE AHORROS",
};

// "CONTADO" appears twice, so pick draws it two times in five. Clients without a bank always get
// it anyway.
const char *const kPaymentTerms[] = {"CONTADO", "CONTADO", "TRANSFERENCIA", "RECIBO 30 DIAS", "RECIBO 60 DIAS"};

struct MakeModel {
    const char *make;
    const char *model;
    bool van;
};

// The van flag decides whether TipoVehiculo is FURGON or TURISMO. Tow reports read that field back
// to choose van or car prices.
const MakeModel kVehicles[] = {
    {"SEAT", "IBIZA", false},     {"SEAT", "LEON", false},         {"SEAT", "TOLEDO", false},
    {"SEAT", "ALTEA", false},     {"RENAULT", "CLIO", false},      {"RENAULT", "MEGANE", false},
    {"RENAULT", "LAGUNA", false}, {"RENAULT", "KANGOO", true},     {"PEUGEOT", "206", false},
    {"PEUGEOT", "307", false},    {"PEUGEOT", "407", false},       {"PEUGEOT", "PARTNER", true},
    {"CITROEN", "XSARA", false},  {"CITROEN", "C4", false},        {"CITROEN", "BERLINGO", true},
    {"CITROEN", "JUMPER", true},  {"FORD", "FOCUS", false},        {"FORD", "FIESTA", false},
    {"FORD", "MONDEO", false},    {"FORD", "TRANSIT", true},       {"OPEL", "ASTRA", false},
    {"OPEL", "CORSA", false},     {"OPEL", "VECTRA", false},       {"OPEL", "VIVARO", true},
    {"VOLKSWAGEN", "GOLF", false}, {"VOLKSWAGEN", "POLO", false},  {"VOLKSWAGEN", "PASSAT", false},
    {"VOLKSWAGEN", "TRANSPORTER", true}, {"TOYOTA", "COROLLA", false}, {"TOYOTA", "YARIS", false},
    {"FIAT", "PUNTO", false},     {"FIAT", "DUCATO", true},        {"AUDI", "A4", false},
    {"AUDI", "A3", false},        {"BMW", "320D", false},          {"MERCEDES", "C220", false},
    {"MERCEDES", "VITO", true},   {"NISSAN", "PRIMERA", false},    {"HYUNDAI", "GETZ", false},
    {"KIA", "CEED", false},
};

const char *const kColours[] = {
    "BLANCO", "NEGRO", "GRIS PLATA", "GRIS OSCURO", "AZUL", "AZUL MARINO", "ROJO", "GRANATE", "VERDE",
    "BEIGE", "AMARILLO", "PLATA",
};

// plateText takes the letter group modulo 20, so this string must keep exactly 20 letters.
const char *const kPlateLetters = "BCDFGHJKLMNPRSTVWXYZ";
// vin draws below(33), which matches the 33 symbols here.
const char *const kVinLetters = "ABCDEFGHJKLMNPRSTUVWXYZ0123456789";

const char *const kFuel[] = {"Desconocido", "Depósito lleno", "3/4 depósito", "1/2 depósito", "1/4 deposito"};

struct Department {
    const char *name;
    double price;
};

// Hourly rates written to PreciosHora. documents() also uses them to price every labour line,
// looked up by department name.
const Department kDepartments[] = {{"MECANICA", 34.5}, {"CHAPA", 32.0}, {"ELECTRICIDAD", 36.0}, {"OTRO", 25.0}};

struct Staff {
    const char *code;
    const char *name;
    const char *department;
    const char *category;
};

// documents() assigns labour only to these fixed workers, grouped by department. Workers added by
// staff() for a larger file never appear on work orders.
const Staff kStaff[] = {
    {"OP01", "JULIAN MORENO DIAZ", "MECANICA", "OFICIAL 1ª"},
    {"OP02", "ROBERTO SANZ GIL", "MECANICA", "OFICIAL 2ª"},
    {"OP03", "ANDRES CALVO RUIZ", "MECANICA", "AYUDANTE"},
    {"OP04", "FELIPE ORTEGA LEON", "CHAPA", "OFICIAL 1ª"},
    {"OP05", "OSCAR PRIETO CANO", "ELECTRICIDAD", "OFICIAL 1ª"},
    {"OP06", "MARIO VIDAL SANTOS", "OTRO", "APRENDIZ"},
};

// A job of a work order: what the client asks for, what is written as done, by which department, hours,
// and the families its materials come from.
struct Job {
    const char *request;
    const char *done;
    const char *department;
    double hours;
    // Unused slots are nullptr. Each non-null family adds one material line with a random article
    // of that family. A family with no articles adds nothing.
    const char *families[3];
};

// hours is what each job is billed. The hours recorded as actually worked vary around it in
// documents().
const Job kJobs[] = {
    {"CAMBIO DE ACEITE Y FILTROS", "CAMBIO ACEITE MOTOR, FILTRO DE ACEITE Y DE AIRE", "MECANICA", 0.75,
     {"ACEITES", "FILTROS", nullptr}},
    {"REVISION DE FRENOS", "SUSTITUCION PASTILLAS DE FRENO DELANTERAS", "MECANICA", 1.0,
     {"FRENOS", nullptr, nullptr}},
    {"REVISION GENERAL", "REVISION SEGUN PLAN DEL FABRICANTE", "MECANICA", 2.0,
     {"FILTROS", "ACEITES", "ELECTRICIDAD"}},
    {"CAMBIO DE CORREA DE DISTRIBUCION", "SUSTITUCION KIT DE DISTRIBUCION Y BOMBA DE AGUA", "MECANICA", 3.5,
     {"DISTRIBUCION", nullptr, nullptr}},
    {"RUIDO EN LA SUSPENSION", "SUSTITUCION AMORTIGUADORES DELANTEROS", "MECANICA", 1.5,
     {"SUSPENSION", nullptr, nullptr}},
    {"NO ARRANCA", "DIAGNOSIS Y SUSTITUCION DE BATERIA", "ELECTRICIDAD", 0.5, {"ELECTRICIDAD", nullptr, nullptr}},
    {"REVISAR LUCES", "SUSTITUCION LAMPARAS Y REGLAJE DE FAROS", "ELECTRICIDAD", 0.5,
     {"ELECTRICIDAD", nullptr, nullptr}},
    {"GOLPE EN PUERTA DELANTERA", "REPARACION Y PINTURA PUERTA DELANTERA", "CHAPA", 4.0,
     {"CARROCERIA", nullptr, nullptr}},
    {"CAMBIAR PARAGOLPES TRASERO", "DESMONTAJE Y MONTAJE PARAGOLPES TRASERO", "CHAPA", 2.5,
     {"CARROCERIA", nullptr, nullptr}},
    {"RUIDO EN EL ESCAPE", "SUSTITUCION SILENCIOSO TRASERO", "MECANICA", 1.0, {"ESCAPE", nullptr, nullptr}},
    {"CAMBIAR NEUMATICOS", "MONTAJE Y EQUILIBRADO DE NEUMATICOS", "OTRO", 0.75, {"NEUMATICOS", nullptr, nullptr}},
    {"PASAR LA ITV", "PREPARACION Y PASO DE ITV", "OTRO", 1.5, {nullptr, nullptr, nullptr}},
};

// Written to Familias. Article families and job families are matched to each other only by these
// exact strings.
const char *const kFamilies[] = {
    "ACEITES", "FILTROS", "FRENOS", "DISTRIBUCION", "SUSPENSION", "ELECTRICIDAD", "CARROCERIA", "ESCAPE",
    "NEUMATICOS", "ACCESORIOS",
};

const char *const kWarehouses[] = {"ALMACEN PRINCIPAL", "ESTANTERIA A", "ESTANTERIA B", "ALTILLO"};

struct ArticleKind {
    const char *family;
    const char *name;
    double price;
    bool litres;
};

// The litres flag changes quantities: such articles are used in 4 to 5 litre amounts on work
// orders and bought 60 at a time.
const ArticleKind kArticleKinds[] = {
    {"ACEITES", "ACEITE MOTOR 5W30 (LITRO)", 9.80, true},   {"ACEITES", "ACEITE MOTOR 10W40 (LITRO)", 6.50, true},
    {"ACEITES", "LIQUIDO DE FRENOS DOT4", 7.20, false},     {"ACEITES", "ANTICONGELANTE 50% 5L", 14.90, false},
    {"FILTROS", "FILTRO DE ACEITE", 8.90, false},           {"FILTROS", "FILTRO DE AIRE", 12.40, false},
    {"FILTROS", "FILTRO DE GASOIL", 19.60, false},          {"FILTROS", "FILTRO DE HABITACULO", 15.30, false},
    {"FRENOS", "PASTILLAS FRENO DELANTERAS", 38.50, false}, {"FRENOS", "PASTILLAS FRENO TRASERAS", 32.00, false},
    {"FRENOS", "DISCO FRENO DELANTERO", 45.75, false},      {"FRENOS", "ZAPATAS FRENO TRASERAS", 41.20, false},
    {"DISTRIBUCION", "KIT DISTRIBUCION", 145.00, false},    {"DISTRIBUCION", "BOMBA DE AGUA", 62.30, false},
    {"DISTRIBUCION", "CORREA AUXILIAR", 21.40, false},      {"SUSPENSION", "AMORTIGUADOR DELANTERO", 68.90, false},
    {"SUSPENSION", "AMORTIGUADOR TRASERO", 54.60, false},   {"SUSPENSION", "ROTULA DE DIRECCION", 24.80, false},
    {"ELECTRICIDAD", "BATERIA 60AH", 89.00, false},         {"ELECTRICIDAD", "LAMPARA H7", 6.40, false},
    {"ELECTRICIDAD", "LAMPARA H4", 5.90, false},            {"ELECTRICIDAD", "BUJIA", 7.80, false},
    {"CARROCERIA", "PARAGOLPES TRASERO", 185.00, false},    {"CARROCERIA", "ESPEJO RETROVISOR", 64.00, false},
    {"CARROCERIA", "PINTURA (KG)", 58.00, false},           {"ESCAPE", "SILENCIOSO TRASERO", 96.50, false},
    {"ESCAPE", "JUNTA DE ESCAPE", 4.30, false},             {"NEUMATICOS", "NEUMATICO 195/65 R15", 72.00, false},
    {"NEUMATICOS", "NEUMATICO 205/55 R16", 88.00, false},   {"NEUMATICOS", "VALVULA NEUMATICO", 1.80, false},
    {"ACCESORIOS", "ESCOBILLAS LIMPIAPARABRISAS", 18.90, false}, {"ACCESORIOS", "TRIANGULO EMERGENCIA", 9.50, false},
};

// An empty maker is the plain article, which is always stored. articles() prices the ORIGINAL
// variant higher and the economy variant lower.
const char *const kArticleMakers[] = {"", " (ORIGINAL)", " (GAMA ECONOMICA)"};

struct Supplier {
    const char *name;
    int town;
};

// The town is an index into kTowns and must stay below that list's size.
const Supplier kSuppliers[] = {
    {"RECAMBIOS DEL CENTRO S.L.", 0},      {"DISTRIBUCIONES DEL MOTOR S.A.", 2},
    {"LUBRICANTES HENARES S.L.", 1},       {"NEUMATICOS TOLEDO S.L.", 10},
    {"ELECTRO AUTO RECAMBIOS S.L.", 3},    {"PINTURAS Y CARROCERIAS DEL SUR S.A.", 6},
};

const char *const kInsurers[] = {
    "MUTUA DEL AUTOMOVIL", "ASEGURADORA DEL NORTE", "SEGUROS LA PREVISORA", "AUTO ASISTENCIA 24H",
    "MUTUALIDAD DEL TRANSPORTE",
};

// The first column is stored as the line's reference. documents() sets the price by its first
// letter.
const char *const kFreeLines[][2] = {
    {"MA", "MATERIAL DE TALLER Y RESIDUOS"},
    {"DG", "DIAGNOSIS ELECTRONICA"},
    {"LV", "LAVADO DEL VEHICULO"},
    {"GR", "SERVICIO DE GRUA"},
};

// ---------------------------------------------------------------------------------------------------------

struct Article {
    // An in-memory copy of a stored article. id is its Articulos row id, and stock is changed by
    // every document line, then written back by storeStock.
    qint64 id;
    QString code;
    QString name;
    QString family;
    double price;
    int discount;
    bool litres;
    double stock;
};

// The owning client is kept with the vehicle, so a work order always names the vehicle's own
// client.
struct VehicleRef {
    qint64 id;
    qint64 client;
};

// Document numbers: the next number of a prefix is one more than the highest counter stored with it.
class Numbers {
public:
    explicit Numbers(sqlite3 *db) : m_db(db) {}

    // On first use of a prefix, the highest stored counter is read; after that, each call adds one
    // in memory. For example, with "FR09/03/00012" stored, the first call returns "FR09/03/00013".
    QString next(const QString &prefix, const char *table, const char *column)
    {
        auto it = m_last.find(prefix);
        if (it == m_last.end())
            it = m_last.insert(prefix, stored(prefix, table, column));
        return prefix + pad(++*it, 5);
    }

private:
    qint64 stored(const QString &prefix, const char *table, const char *column)
    {
        // Table and column names are spliced into the SQL because they cannot be bound. The prefix
        // itself is bound as a parameter.
        const QByteArray sql = QByteArray("SELECT max(CAST(substr(") + column + ", ?1) AS INTEGER)) FROM " + table
                               + " WHERE " + column + " LIKE ?2";
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
            fail(m_db, QString::fromUtf8(sql));
        const QByteArray like = (prefix + u'%').toUtf8();
        // substr counts from 1, so the counter starts at the prefix length plus one. For the
        // 8-character "FR09/03/" it starts at the 9th character.
        sqlite3_bind_int(stmt, 1, int(prefix.size()) + 1);
        sqlite3_bind_text(stmt, 2, like.constData(), int(like.size()), SQLITE_TRANSIENT);
        qint64 last = 0;
        // When no row matches, max() is NULL and reads as 0, so numbering for a new prefix starts
        // at 1.
        if (sqlite3_step(stmt) == SQLITE_ROW)
            last = sqlite3_column_int64(stmt, 0);
        sqlite3_finalize(stmt);
        return last;
    }

    sqlite3 *m_db;
    // The last number handed out for each prefix. Stored rows are read only once per prefix, so
    // every number with that prefix during a run must come from this object.
    QHash<QString, qint64> m_last;
};

// A total spread evenly over a number of days: how many fall on day i (0-based). The days' shares add up to the
// total exactly.
int shareOfDay(qint64 total, int days, int i)
{
    if (days <= 0)
        return 0;
    // The difference of two floored products makes the shares add up to the total exactly. With
    // total 10 over 3 days, i = 0 gives 3 - 0 = 3, i = 1 gives 6 - 3 = 3 and i = 2 gives 10 - 6 =
    // 4. The products are 64-bit, so large totals times the day index do not overflow.
    return int((i + 1) * total / days - i * total / days);
}

const char *const kBrands[] = {"BOSCH", "VALEO", "MANN", "FEBI", "SKF", "TRW", "MONROE", "NGK", "GATES", "BREMBO",
                               "VARTA", "PHILIPS", "MAHLE", "CASTROL", "REPSOL", "DAYCO", "LEMFORDER", "WALKER",
                               "MICHELIN", "FIRESTONE"};

const char *const kCategories[] = {"OFICIAL 1ª", "OFICIAL 2ª", "AYUDANTE", "APRENDIZ"};

class Generator {
public:
    // Without a valid reference date, the current date is used, and the data then depend on the
    // day the tool is run.
    Generator(sqlite3 *db, const DemoDataOptions &options)
        : m_db(db), m_opt(options), m_rnd(options.seed),
          m_today(options.referenceDate.isValid() ? options.referenceDate : QDate::currentDate()), m_numbers(db)
    {
    }

    DemoDataCounts run()
    {
        // Catalogues come first because suppliers feed articles, and articles, staff prices and
        // insurers feed the documents.
        if (m_opt.catalogues) {
            companyData();
            departments();
            familiesAndWarehouses();
            suppliers();
            articles();
            staff();
            insurers();
        }
        clientsAndVehicles();
        // Documents need articles for their lines, so with no articles, or no months asked for,
        // only clients and vehicles are added.
        if (m_opt.catalogues && m_opt.documentMonths > 0 && !m_articles.isEmpty()) {
            documents();
            // storeStock runs after documents() because the work orders, sales and purchases there
            // change the in-memory stock it writes.
            storeStock();
            sundryDocuments();
            // Tow reports come last and use a generator of their own, so turning them on does not
            // change anything drawn before.
            towReports();
        }
        return m_counts;
    }

private:
    // Uses the main generator. towReports uses the overload that takes its own generator.
    Town town() { return m_rnd.pick(kTowns); }
    QString street() { return QString::fromUtf8(m_rnd.pick(kStreets)) + QStringLiteral(", ") + QString::number(m_rnd.between(1, 120)); }
    // Nine digits each: "91" plus seven digits for a landline, and "6" plus eight digits for a
    // mobile.
    QString landline() { return QStringLiteral("91") + m_rnd.digits(7); }
    QString mobile() { return QStringLiteral("6") + m_rnd.digits(8); }
    QString personName()
    {
        const char *first = m_rnd.chance(50) ? m_rnd.pick(kMaleNames) : m_rnd.pick(kFemaleNames);
        return QString::fromUtf8(first) + u' ' + QString::fromUtf8(m_rnd.pick(kSurnames)) + u' '
               + QString::fromUtf8(m_rnd.pick(kSurnames));
    }
    QString accountNumber()
    {
        // Four groups of 4, 4, 2 and 10 digits separated by spaces.
        return m_rnd.digits(4) + u' ' + m_rnd.digits(4) + u' ' + m_rnd.digits(2) + u' ' + m_rnd.digits(10);
    }
    // Saturday (6) and Sunday (7) step back to Friday, while weekdays are returned unchanged.
    QDate workingDayBefore(QDate d) const
    {
        while (d.dayOfWeek() > 5)
            d = d.addDays(-1);
        return d;
    }

    void companyData()
    {
        // The company row is written only into an empty table, so running the tool again keeps the
        // existing company details.
        if (scalarInt(m_db, "SELECT count(*) FROM DatosEmpresa") > 0)
            return;
        Statement insert(m_db, "INSERT INTO DatosEmpresa (Nombre, Titular, Nif, Direccion, CP, Localidad, Provincia, "
                               "Telefono, Fax, IVA, Registro) VALUES (?,?,?,?,?,?,?,?,?,?,?)");
        insert.run({"TALLERES EL PUENTE S.L.", "JUAN MARTINEZ RUIZ", companyTaxNumber(m_rnd),
                    "C/ DEL RIO, 14 - POL. IND. EL PUENTE", "28801", "ALCALA DE HENARES", "MADRID", "918801234",
                    "918801235", "16", "REG. MERC. MADRID, TOMO 12345, FOLIO 67, HOJA M-198765"});
    }

    void departments()
    {
        Statement insert(m_db, "INSERT INTO PreciosHora (Departamento, Precio) VALUES (?,?)");
        for (const Department &d : kDepartments)
            insert.run({d.name, d.price});
    }

    void familiesAndWarehouses()
    {
        Statement family(m_db, "INSERT INTO Familias (Familia) VALUES (?)");
        for (const char *f : kFamilies)
            family.run({f});
        Statement warehouse(m_db, "INSERT INTO Almacenes (Almacen) VALUES (?)");
        for (const char *w : kWarehouses)
            warehouse.run({w});
    }

    void suppliers()
    {
        Statement insert(m_db, "INSERT INTO Proveedores (Codigo_Pro, Nombre, NIF, CodigoContable, Direccion, Localidad, "
                               "Provincia, CP, Telefono1, Telefono2, Fax, Notas) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)");
        // Supplier codes continue from the number of stored rows plus one, not from the highest
        // stored code.
        const qint64 first = scalarInt(m_db, "SELECT count(*) FROM Proveedores") + 1;
        int n = 0;
        for (const Supplier &s : kSuppliers) {
            // The six fixed suppliers are always written, even when fewer suppliers are asked for.
            // Generated ones only add to them until the requested count is reached.
            const Town &t = kTowns[s.town];
            const qint64 code = first + n++;
            m_suppliers.append(insert.run({pad(code, 4), s.name, companyTaxNumber(m_rnd),
                                           QStringLiteral("400") + pad(code, 4), street(), t.name, t.province,
                                           t.postcode, landline(), nullptr, landline(), nullptr}));
        }
        static const char *const trades[] = {"RECAMBIOS", "AUTOPIEZAS", "SUMINISTROS", "DISTRIBUCIONES", "NEUMATICOS",
                                             "LUBRICANTES", "PINTURAS", "ELECTRO RECAMBIOS", "CRISTALES", "HERRAMIENTAS"};
        while (n < m_opt.suppliers) {
            const Town t = town();
            const qint64 code = first + n++;
            const QString name = QString::fromUtf8(m_rnd.pick(trades)) + u' ' + QString::fromUtf8(m_rnd.pick(kSurnames))
                                 + QString::fromUtf8(m_rnd.pick(kCompanyForms));
            // The accounting code is "400" followed by the same four-digit code, for example code
            // 7 gives "4000007".
            m_suppliers.append(insert.run({pad(code, 4), name, companyTaxNumber(m_rnd), QStringLiteral("400") + pad(code, 4),
                                           street(), t.name, t.province, t.postcode, landline(), nullptr, landline(),
                                           nullptr}));
        }
    }

    void articles()
    {
        Statement insert(m_db, "INSERT INTO Articulos (Codigo, Nombre, Referencia, PrecioVenta, Descuento, StockMinimo, "
                               "Almacen, Familia, StockInicial, Id_Proveedor) VALUES (?,?,?,?,?,?,?,?,?,?)");
        if (m_opt.articles > 0) {
            manyArticles(insert);
            return;
        }
        // Codes as the article numbering makes them: the prefix of the month the catalogue was entered and a
        // four-digit counter.
        const QString prefix = monthPrefix("A", m_today.addMonths(-(m_opt.documentMonths + 1)));
        int counter = 0;
        for (const ArticleKind &kind : kArticleKinds) {
            for (const char *maker : kArticleMakers) {
                // The plain variant is always stored, and each maker variant is skipped with 40%
                // chance, so it is kept 60% of the time.
                if (*maker && m_rnd.chance(40))
                    continue;
                // Worked example: the 38.50 front pads give 51.98 for ORIGINAL (38.50 × 1.35 =
                // 51.975) and 28.88 for the economy range (38.50 × 0.75 = 28.875), after round2.
                const double factor = *maker == '\0' ? 1.0 : (QByteArray(maker).contains("ORIGINAL") ? 1.35 : 0.75);
                Article a;
                a.code = prefix + pad(++counter, 4);
                a.name = QString::fromUtf8(kind.name) + QString::fromUtf8(maker);
                a.family = QString::fromUtf8(kind.family);
                a.price = round2(kind.price * factor);
                a.discount = m_rnd.chance(20) ? 5 : 0;
                a.litres = kind.litres;
                a.stock = kind.litres ? m_rnd.between(60, 200) : m_rnd.between(8, 40);
                storeArticle(insert, a);
            }
        }
        m_counts.articles = int(m_articles.size());
    }

    // Stores an article with a reference, a minimum stock, a warehouse and a supplier drawn for it, and keeps it
    // by family for the documents' lines.
    void storeArticle(Statement &insert, Article &a)
    {
        // Argument order matters: the reference, minimum stock, warehouse and supplier are drawn
        // left to right, because a braced list evaluates its elements in order. The supplier is
        // NULL when no suppliers exist.
        a.id = insert.run({a.code, a.name, m_rnd.digits(4) + u'-' + m_rnd.digits(5), a.price, a.discount,
                           m_rnd.between(2, 6), m_rnd.pick(kWarehouses), a.family, a.stock,
                           m_suppliers.isEmpty() ? Value(nullptr) : Value(m_suppliers.at(m_rnd.below(int(m_suppliers.size()))))});
        m_articles.append(a);
        // m_byFamily holds indices into m_articles rather than row ids. m_articles is only ever
        // appended to, so the indices stay valid.
        m_byFamily[a.family].append(int(m_articles.size()) - 1);
    }

    // A catalogue entered over the years: codes with the prefix of the month each article was entered and a
    // four-digit counter of that month, names of a kind of part, a brand and a reference.
    void manyArticles(Statement &insert)
    {
        const QDate first = m_today.addMonths(-(m_opt.documentMonths + 1));
        // The catalogue spans from the month before the document period through the reference
        // month, which is documentMonths + 2 months in all.
        const int months = m_opt.documentMonths + 2;
        int counter = 0;
        QString prefix;
        for (int k = 0; k < m_opt.articles; ++k) {
            // Article k falls in month floor(k × months / articles). With 200,000 articles over 80
            // months, each month gets 2,500, and the counter restarts at 0001 whenever the prefix
            // changes. The multiplication is done in 64 bits because k × months can exceed the int
            // range.
            const QString p = monthPrefix("A", first.addMonths(int(qint64(k) * months / m_opt.articles)));
            if (p != prefix) {
                prefix = p;
                counter = 0;
            }
            const ArticleKind &kind = m_rnd.pick(kArticleKinds);
            // Prices vary from 70% up to just under 140% of the kind's base price.
            const double factor = m_rnd.real(0.7, 1.4);
            Article a;
            a.code = prefix + pad(++counter, 4);
            a.name = QString::fromUtf8(kind.name) + u' ' + QString::fromUtf8(m_rnd.pick(kBrands)) + u' ' + m_rnd.digits(5);
            a.family = QString::fromUtf8(kind.family);
            a.price = round2(kind.price * factor);
            a.discount = m_rnd.chance(20) ? 5 : 0;
            a.litres = kind.litres;
            // Unlike the small catalogue, stock can start at zero here, and any stock can go below
            // zero once documents use it, since nothing floors it.
            a.stock = kind.litres ? m_rnd.between(60, 200) : m_rnd.between(0, 40);
            storeArticle(insert, a);
        }
        m_counts.articles = int(m_articles.size());
    }

    void staff()
    {
        Statement insert(m_db, "INSERT INTO Operarios (Codigo, Nombre, NIF, SS, Direccion, Localidad, Provincia, CP, "
                               "Telefono1, Telefono2, Movil, Fecha_Nac, Fecha_Alta, Departamento, Categoria, "
                               "PrecioHora, Notas) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        for (const Staff &s : kStaff) {
            const Town t = town();
            // Birth dates are 20 to 55 years before the reference date and start dates 200 days to
            // 15 years before it. Hourly pay is a whole number from 12 to 20 plus 0.50.
            insert.run({s.code, s.name, personalTaxNumber(m_rnd), QStringLiteral("28/") + m_rnd.digits(8) + QStringLiteral("/")
                        + m_rnd.digits(2), street(), t.name, t.province, t.postcode, landline(), nullptr, mobile(),
                        m_today.addDays(-m_rnd.between(20 * 365, 55 * 365)), m_today.addDays(-m_rnd.between(200, 15 * 365)),
                        s.department, s.category, m_rnd.between(12, 20) + 0.5, nullptr});
        }
        // Generated workers continue after the fixed six, so the first one gets code OP0007.
        for (int n = int(std::size(kStaff)); n < m_opt.staff; ++n) {
            const Town t = town();
            insert.run({QStringLiteral("OP") + pad(n + 1, 4), personName(), personalTaxNumber(m_rnd),
                        QStringLiteral("28/") + m_rnd.digits(8) + QStringLiteral("/") + m_rnd.digits(2), street(), t.name,
                        t.province, t.postcode, landline(), nullptr, mobile(),
                        m_today.addDays(-m_rnd.between(20 * 365, 55 * 365)), m_today.addDays(-m_rnd.between(200, 15 * 365)),
                        m_rnd.pick(kDepartments).name, m_rnd.pick(kCategories), m_rnd.between(12, 20) + 0.5, nullptr});
        }
    }

    void insurers()
    {
        Statement insurer(m_db, "INSERT INTO Aseguradoras (Codigo, Nombre, NIF, Referencia, CodigoContable, Direccion, "
                                "Localidad, Provincia, CP, Telefono, Movil, Fax, Notas) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)");
        Statement tariff(m_db, "INSERT INTO Tarifas (Id_Ase, UTL, UTF, UFL, UFF, CTL, CTF, CFL, CFF, ITL, ITF, IFL, IFF, "
                               "PTL, PTF, PFL, PFF, SLTL, SLTF, SLFL, SLFF, KLTL, KLTF, KLFL, KLFF, P1, P2, Espera, "
                               "Rescate, Deposito) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        int n = 0;
        QStringList names;
        for (const char *name : kInsurers)
            names << QString::fromUtf8(name);
        static const char *const kinds[] = {"SEGUROS", "MUTUA", "ASEGURADORA", "ASISTENCIA"};
        // Generated names end with a three-digit number, the list position plus one, so they
        // cannot collide with each other.
        while (names.size() < m_opt.insurers)
            names << QString::fromUtf8(m_rnd.pick(kinds)) + u' ' + QString::fromUtf8(m_rnd.pick(kSurnames)) + u' '
                         + pad(names.size() + 1, 3);
        for (const QString &name : std::as_const(names)) {
            const Town t = town();
            ++n;
            // Codes count from ASE001 on every run, and the accounting code is "430" followed by
            // 9000 plus the insurer's position.
            const qint64 id = insurer.run({QStringLiteral("ASE") + pad(n, 3), name, companyTaxNumber(m_rnd), nullptr,
                                           QStringLiteral("430") + pad(9000 + n, 4), street(), t.name, t.province,
                                           t.postcode, QStringLiteral("902") + m_rnd.digits(6), nullptr, nullptr, nullptr});
            // One factor per insurer, from 0.9 up to just under 1.15, scales all of its scaled
            // tariff prices alike. The flat values 10.0 and 25.0 are not scaled.
            const double k = m_rnd.real(0.9, 1.15);
            auto p = [k](double v) { return round2(v * k); };
            // towReports prices its lines from these same base numbers and the same factor, so the
            // two must be changed together.
            tariff.run({id, p(55), p(75), p(65), p(88), p(70), p(95), p(82), p(110), 10.0, 10.0, 10.0, 10.0,
                        p(1.1), p(1.4), p(1.3), p(1.6), p(90), p(120), p(105), p(140), p(0.95), p(1.2), p(1.1),
                        p(1.4), 25.0, 25.0, p(24), p(38), p(6)});
            // Only the id, name and factor are kept, which is what towReports needs to write and
            // price reports.
            m_insurers.append({id, name, k});
        }
    }

    void clientsAndVehicles()
    {
        Statement client(m_db, "INSERT INTO Clientes (Codigo, NIF, Nombre, Apellido1, Apellido2, Direccion, Localidad, "
                               "Provincia, CP, Telefono, Movil, Fax, Email, CodigoContable, Descuento, Forma_Pago, "
                               "NumeroCuenta, Banco, Sucursal, FechaAlta, Observaciones, DiaDePago) "
                               "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        Statement vehicle(m_db, "INSERT INTO Vehiculos (Id_Cli, Matricula, Marca, Modelo, Color, CodigoColor, FechaVenta, "
                                "NChasis, NMotor, CodigoLLave, CodigoRadio, TipoVehiculo, Kilometros, FechaITV, Notas) "
                                "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        // Client codes go on from the highest numeric code stored; plates from the number of vehicles stored,
        // through a permutation of all plates so that they look scattered and never repeat.
        const qint64 firstCode = scalarInt(m_db, "SELECT coalesce(max(CAST(Codigo AS INTEGER)), 0) FROM Clientes") + 1;
        qint64 plate = scalarInt(m_db, "SELECT count(*) FROM Vehiculos");
        // Example: 1.3 vehicles per client gives base 1 and fraction 30. Each client gets one
        // vehicle plus a second with 30% chance, before the jitter below. Negative values count as
        // zero.
        const double base = std::floor(std::max(0.0, m_opt.vehiclesPerClient));
        const int fraction = int(std::lround((std::max(0.0, m_opt.vehiclesPerClient) - base) * 100));

        for (int i = 0; i < m_opt.clients; ++i) {
            const qint64 code = firstCode + i;
            const Town t = town();
            // 15% of clients are companies, with a trade name in Apellido1, a company form and a
            // company tax number. The rest are people with two surnames in Nombre.
            const bool company = m_rnd.chance(15);
            QString name, tradeName, taxNumber;
            if (company) {
                tradeName = QString::fromUtf8(m_rnd.pick(kTrades)) + u' ' + QString::fromUtf8(m_rnd.pick(kSurnames));
                name = tradeName + QString::fromUtf8(m_rnd.pick(kCompanyForms));
                taxNumber = companyTaxNumber(m_rnd);
            } else {
                name = personName();
                taxNumber = personalTaxNumber(m_rnd);
            }
            // Companies have bank details 70% of the time and people 30%. Without them the payment
            // terms are always CONTADO, and account, bank and branch are NULL.
            const bool bank = m_rnd.chance(company ? 70 : 30);
            const QString terms = QString::fromUtf8(bank ? m_rnd.pick(kPaymentTerms) : "CONTADO");
            // Every random call in this list runs left to right in column order, because
            // braced-list elements are evaluated in sequence. Reordering the columns changes all
            // later data for the same seed. DiaDePago is set only for RECIBO terms.
            const qint64 id = client.run(
                {pad(code, 4), taxNumber, name, tradeName.isEmpty() ? QString() : tradeName, nullptr, street(), t.name,
                 t.province, t.postcode, landline(), m_rnd.chance(80) ? mobile() : QString(),
                 company && m_rnd.chance(50) ? landline() : QString(), nullptr, QStringLiteral("430") + pad(code, 5),
                 company && m_rnd.chance(30) ? 5 : 0, terms, bank ? accountNumber() : QString(),
                 bank ? QString::fromUtf8(m_rnd.pick(kBanks)) : QString(),
                 bank ? QStringLiteral("OF. ") + QString::fromUtf8(t.name) : QString(),
                 m_today.addDays(-m_rnd.between(0, 10 * 365)), nullptr,
                 terms.startsWith(QLatin1String("RECIBO")) ? Value(m_rnd.pick({5, 10, 15, 25})) : Value(nullptr)});
            m_clients.append(id);
            ++m_counts.clients;

            // When the count is at least one, it is moved by -1, 0 or +1. With 2.0 per client,
            // each client gets 1 to 3 vehicles; with a count of zero it stays zero.
            int vehicles = int(base) + (m_rnd.below(100) < fraction ? 1 : 0);
            if (vehicles >= 1)
                vehicles += m_rnd.between(-1, 1);
            for (int v = 0; v < vehicles; ++v) {
                const MakeModel &mm = m_rnd.pick(kVehicles);
                const QDate sold = m_today.addDays(-m_rnd.between(60, 16 * 365));
                // The first inspection is four years after the sale, then moves on by 2 years, or
                // 1 year once the vehicle is over ten years old, until it is no earlier than 30
                // days before the reference date.
                QDate itv = sold.addYears(4);
                while (itv < m_today.addDays(-30))
                    itv = itv.addYears(sold.daysTo(m_today) > 10 * 365 ? 1 : 2);
                // Mileage is the vehicle's age in years times a random 9,000 to 22,000 km a year,
                // plus up to 999. The plate counter continues from the stored vehicle count, so
                // plates go on from earlier runs.
                const qint64 vid = vehicle.run(
                    {id, plateText(plate++), mm.make, mm.model, m_rnd.pick(kColours),
                     QString(QChar(u'A' + m_rnd.below(26))) + m_rnd.digits(3), sold, vin(), engineNumber(),
                     m_rnd.digits(5), m_rnd.digits(4), mm.van ? "FURGON" : "TURISMO",
                     int(sold.daysTo(m_today) / 365.0 * m_rnd.between(9000, 22000)) + m_rnd.between(0, 999), itv,
                     nullptr});
                m_vehicles.append({vid, id});
                ++m_counts.vehicles;
            }
        }
    }

    QString plateText(qint64 n)
    {
        // 10 000 numbers times 8 000 letter groups; 48271 is prime to 80 000 000, so this is a permutation.
        const qint64 k = (n * 48271 + 1234567) % 80000000;
        // Worked example: n = 0 gives k = 1,234,567, so the number is 4567 and the letter group is
        // 123. Its base-20 digits, read from the right, are 3, 6 and 0, which give F, J and B, so
        // the plate is "4567-BJF".
        const qint64 number = k % 10000;
        qint64 letters = k / 10000;
        QString tail;
        for (int i = 0; i < 3; ++i) {
            tail.prepend(QChar::fromLatin1(kPlateLetters[letters % 20]));
            letters /= 20;
        }
        return pad(number, 4) + u'-' + tail;
    }

    QString vin()
    {
        QString s = QStringLiteral("VF");
        // The result has 17 characters: "VF" plus 15 symbols drawn from kVinLetters.
        while (s.size() < 17)
            s += QChar::fromLatin1(kVinLetters[m_rnd.below(33)]);
        return s;
    }

    QString engineNumber()
    {
        return QString(QChar(u'A' + m_rnd.below(26))) + QString::number(m_rnd.between(1, 9))
               + QChar(u'A' + m_rnd.below(26)) + m_rnd.digits(6);
    }

    // -----------------------------------------------------------------------------------------------------
    // Documents, day by day from the first working day of the period to the reference date.

    void documents()
    {
        Statement order(m_db, "INSERT INTO ODTS (NODT, Fecha, FechaEntrega, Id_Cli, Id_Coche, Combustible, Presupuesto, "
                              "Kilometros, Recoge, Imprevisto, Observaciones, NAlbaran, NFactura, NPresupuesto, Interna, "
                              "Nominal) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        Statement jobToDo(m_db, "INSERT INTO TrabajosRealizar_ODT (NODT, Trabajo) VALUES (?,?)");
        Statement labour(m_db, "INSERT INTO TrabajosRealizadosODT (NODT, NOperario, Departamento, TRealizado, Fecha, TReal, "
                               "TFacturado, Precio, Dto) VALUES (?,?,?,?,?,?,?,?,?)");
        Statement material(m_db, "INSERT INTO MaterialesODT (NODT, NArticulo, Unidades, Precio, Dto, Descripcion) "
                                 "VALUES (?,?,?,?,?,?)");
        Statement freeLine(m_db, "INSERT INTO LineasLibresODT (nODT, Referencia, TextoLibre, Unidades, Precio, Dto) "
                                 "VALUES (?,?,?,?,?,?)");
        Statement orderInvoice(m_db, "INSERT INTO FacturasODT (NFactura, Fecha, Nominal, Iva, Importe, Pagado) "
                                     "VALUES (?,?,?,?,?,?)");
        Statement sale(m_db, "INSERT INTO Albaranes (Id_Alb, Fecha, Id_Cli, NFactura, Notas, Suma, Nominal, Iva, Total) "
                             "VALUES (?,?,?,?,?,?,?,?,?)");
        Statement saleLine(m_db, "INSERT INTO Salidas (Id_Alb, Id_Art, Descripcion, Cantidad, Codigo, Precio, Dto) "
                                 "VALUES (?,?,?,?,?,?,?)");
        Statement saleInvoice(m_db, "INSERT INTO Facturas (Id_Fac, Id_Cli, Fecha, Pagado, Total) VALUES (?,?,?,?,?)");
        Statement payment(m_db, "INSERT INTO Cobros (NFactura, Fecha, Cantidad) VALUES (?,?,?)");
        Statement purchase(m_db, "INSERT INTO Entradas (Id_Pro, Id_Art, Cantidad, Descuento, NEntrada, Fecha, NAlbaran, "
                                 "Precio) VALUES (?,?,?,?,?,?,?,?)");
        // paid() writes its payment rows through this statement, so paid() can only be called
        // while documents() is running.
        m_payment = &payment;

        QHash<QString, double> departmentPrice;
        for (const Department &d : kDepartments)
            departmentPrice.insert(QString::fromUtf8(d.name), d.price);
        // Only the fixed staff list is grouped here. A department with no fixed worker falls back
        // to the first one.
        QHash<QString, QVector<const Staff *>> staffOf;
        for (const Staff &s : kStaff)
            staffOf[QString::fromUtf8(s.department)].append(&s);

        // Without explicit totals, the daily rates follow the client count: 100 clients give 4
        // orders and 2 sales a day, and 1,000 or more clients reach the caps of 6 and 4.
        const int ordersPerDay = std::clamp(m_opt.clients / 25, 1, 6);
        const int salesPerDay = std::clamp(m_opt.clients / 40, 1, 4);
        // The day count must match the weekday-only loop below. Otherwise the daily shares of the
        // explicit totals would not add up to those totals.
        const int days = workingDays(5);
        int dayIndex = -1;

        for (QDate day = m_today.addMonths(-m_opt.documentMonths); day <= m_today; day = day.addDays(1)) {
            if (day.dayOfWeek() > 5)
                continue;
            ++dayIndex;
            // The age in days decides what a document can have: nothing done on the same day, no
            // invoice within four days, and no sale invoice on the same day.
            const qint64 age = day.daysTo(m_today);

            // Work orders opened today.
            const int orders = m_vehicles.isEmpty() ? 0
                               : m_opt.workOrders > 0
                                   ? shareOfDay(m_opt.workOrders, days, dayIndex)
                                   : m_rnd.between(std::max(1, ordersPerDay - 1), ordersPerDay + 1);
            // The order count is zero without vehicles. It is the day's share when a total is
            // asked for; otherwise it is drawn around the daily rate and never below 1.
            for (int o = 0; o < orders; ++o) {
                const VehicleRef v = m_vehicles.at(m_rnd.below(int(m_vehicles.size())));
                // Work order numbers have a fixed prefix without a month, so they run on across
                // the whole period and across runs.
                const QString nodt = m_numbers.next(QStringLiteral("ODT/"), "ODTS", "NODT");
                const bool estimate = m_rnd.chance(5);
                // Only non-estimates can be internal, so internal orders are about 4.75% of all
                // orders.
                const bool internal = !estimate && m_rnd.chance(5);
                const QDate delivery = day.addDays(m_rnd.between(0, 3));
                double net = 0;

                const int jobs = m_rnd.chance(70) ? 1 : 2;
                for (int j = 0; j < jobs; ++j) {
                    const Job &job = m_rnd.pick(kJobs);
                    jobToDo.run({nodt, job.request});
                    // Estimates and orders opened on the reference date keep only their request
                    // rows. Their net stays 0, and the invoicing check below excludes them.
                    if (estimate || age < 1)
                        continue;  // nothing done yet
                    const QString dept = QString::fromUtf8(job.department);
                    const auto &team = staffOf[dept];
                    const Staff *who = team.isEmpty() ? &kStaff[0] : team.at(m_rnd.below(int(team.size())));
                    // Actual hours are rounded to the nearest quarter: 1.5 h × 1.1 = 1.65, times 4
                    // is 6.6, which rounds to 7, giving 1.75 h.
                    const double real = std::round((job.hours * m_rnd.real(0.8, 1.4)) * 4) / 4;
                    const double billed = job.hours;
                    const double price = departmentPrice.value(dept);
                    const int dto = m_rnd.chance(10) ? 10 : 0;
                    labour.run({nodt, who->code, dept, job.done, day, real, billed, price, dto});
                    // Worked example: 2 h at 34.50 with a 10% discount gives 69.00 - 6.90 = 62.10
                    // of net labour.
                    net += round4(billed * price - billed * price * (dto / 100.0));

                    for (const char *family : job.families) {
                        if (!family)
                            continue;
                        const auto &candidates = m_byFamily.value(QString::fromUtf8(family));
                        if (candidates.isEmpty())
                            continue;
                        Article &a = m_articles[candidates.at(m_rnd.below(int(candidates.size())))];
                        // Litre articles take 4, 4.5 or 5 units, and others 1 or 2. The in-memory
                        // stock drops by the same amount.
                        const double units = a.litres ? m_rnd.between(8, 10) / 2.0 : m_rnd.between(1, 2);
                        material.run({nodt, a.code, units, a.price, 0, a.name});
                        a.stock -= units;
                        net += units * a.price;
                    }
                }
                if (!estimate && age >= 1 && m_rnd.chance(15)) {
                    const auto &line = m_rnd.pick(kFreeLines);
                    // The price depends on the first letter of the code: GR gives 60, LV gives 12,
                    // and every other code (MA, DG) gives 4.50.
                    const double price = line[0][0] == 'G' ? 60.0 : (line[0][0] == 'L' ? 12.0 : 4.5);
                    freeLine.run({nodt, line[0], line[1], 1.0, price, 0});
                    net += price;
                }
                // Material amounts are added without rounding, so the net is rounded to four
                // places only here, matching the labour amounts.
                net = round4(net);

                // Finished orders of some days ago are invoiced on their delivery date, some after a delivery note.
                QString deliveryNote = QStringLiteral("No");
                QString invoice = QStringLiteral("No");
                // Invoices go only to finished, non-internal orders with a positive net that are
                // older than four days, and 90% of those get one.
                if (!estimate && !internal && age > 4 && net > 0 && m_rnd.chance(90)) {
                    // The invoice date is the delivery date, capped at the reference date and
                    // moved back to Friday if it falls on a weekend. Its month gives both the
                    // invoice prefix and the delivery note prefix.
                    const QDate invoiceDate = workingDayBefore(std::min(delivery, m_today));
                    if (m_rnd.chance(20))
                        deliveryNote = m_numbers.next(monthPrefix("AL", invoiceDate), "ODTS", "NAlbaran");
                    invoice = m_numbers.next(monthPrefix("FR", invoiceDate), "FacturasODT", "NFactura");
                    // 16% VAT rounded to four places. For example, a net of 62.10 gives 9.936 VAT
                    // and a total of 72.036.
                    const double vat = round4(net * 16 / 100);
                    const double total = round4(net + vat);
                    orderInvoice.run({invoice, invoiceDate, net, vat, total, paid(invoice, invoiceDate, total)});
                    ++m_counts.workOrderInvoices;
                }
                // The order row is written after its invoice, so that it can carry the invoice and
                // delivery note numbers, or "No" when there are none.
                order.run({nodt, day, delivery, v.client, v.id, m_rnd.pick(kFuel), estimate ? 1 : 0,
                           m_rnd.between(5000, 250000), m_rnd.chance(30) ? 1 : 0, m_rnd.chance(60) ? 1 : 0, nullptr,
                           deliveryNote, invoice, "No", internal ? "Si" : "No", net});
                ++m_counts.workOrders;
            }

            // Counter sales, most of them invoiced at once.
            const int sales = m_clients.isEmpty()       ? 0
                              : m_opt.counterSales > 0 ? shareOfDay(m_opt.counterSales, days, dayIndex)
                                                       : m_rnd.between(0, salesPerDay);
            // The sale count is zero without clients. It is the day's share when a total is asked
            // for; otherwise it is 0 up to the daily rate.
            for (int s = 0; s < sales; ++s) {
                const qint64 clientId = m_clients.at(m_rnd.below(int(m_clients.size())));
                const QString number = m_numbers.next(monthPrefix("AR", day), "Albaranes", "Id_Alb");
                double net = 0;
                const int lines = m_rnd.between(1, 4);
                for (int l = 0; l < lines; ++l) {
                    // Sale lines can use articles of any family, and they use each article's own
                    // discount.
                    Article &a = m_articles[m_rnd.below(int(m_articles.size()))];
                    const double units = a.litres ? m_rnd.between(1, 5) : m_rnd.between(1, 4);
                    saleLine.run({number, a.id, a.name, units, a.code, a.price, a.discount});
                    a.stock -= units;
                    // Each line is rounded to cents after its discount, for example 3 × 7.20 at 5%
                    // gives 21.60 - 1.08 = 20.52.
                    net += round2(units * a.price - units * a.price * a.discount / 100.0);
                }
                net = round2(net);
                const double vat = round2(net * 16 / 100);
                const double total = round2(net + vat);
                QString invoice = QStringLiteral("No");
                // Sales made on the reference date are never invoiced. Older ones are invoiced on
                // the sale date 70% of the time.
                if (age > 0 && m_rnd.chance(70)) {
                    invoice = m_numbers.next(monthPrefix("FV", day), "Facturas", "Id_Fac");
                    saleInvoice.run({invoice, clientId, day, paid(invoice, day, total), total});
                    ++m_counts.counterSaleInvoices;
                }
                // The header stores its amounts as text. Net and total have trailing zeros
                // trimmed, while VAT always keeps two decimals.
                sale.run({number, day, clientId, invoice, nullptr, amountText(net), amountText(net),
                          QString::number(vat, 'f', 2), amountText(total)});
                ++m_counts.counterSales;
            }

            // A purchase from a supplier on Mondays; in a large file, purchases of two to six lines every day.
            int purchaseLinesToday = m_opt.purchaseLines > 0 ? shareOfDay(m_opt.purchaseLines, days, dayIndex) : 0;
            // With a total of purchase lines asked for, the day's share is split into purchases of
            // 2 to 6 lines until none are left. Without it, the loop runs once on Mondays only.
            while (!m_suppliers.isEmpty() && (m_opt.purchaseLines > 0 ? purchaseLinesToday > 0 : day.dayOfWeek() == 1)) {
                const qint64 supplier = m_suppliers.at(m_rnd.below(int(m_suppliers.size())));
                const QString entry = m_numbers.next(monthPrefix("EN", day), "Entradas", "NEntrada");
                const QString note = m_rnd.chance(80) ? QStringLiteral("ALB-") + m_rnd.digits(6) : QStringLiteral("No");
                int lines = m_rnd.between(2, 6);
                if (m_opt.purchaseLines > 0) {
                    // Example: a share of 9 lines, with draws of 5 and then 6, makes purchases of
                    // 5 and 4 lines. The last purchase is cut to what is left.
                    lines = std::min(lines, purchaseLinesToday);
                    purchaseLinesToday -= lines;
                }
                for (int l = 0; l < lines; ++l) {
                    Article &a = m_articles[m_rnd.below(int(m_articles.size()))];
                    // Litre articles are bought 60 units at a time and others 4 to 20. The cost is
                    // 60% of the sale price, and half of the lines have a 10% discount.
                    const double units = a.litres ? 60 : m_rnd.between(4, 20);
                    purchase.run({supplier, a.id, units, m_rnd.chance(50) ? 10 : 0, entry, day, note,
                                  round2(a.price * 0.6)});
                    a.stock += units;
                    ++m_counts.purchaseLines;
                }
                if (m_opt.purchaseLines <= 0)
                    break;
            }
        }
        // The pointer is cleared because it refers to a statement local to this function.
        m_payment = nullptr;
    }

    // The working days of the period (Monday to Friday, or to Saturday).
    int workingDays(int lastDayOfWeek) const
    {
        // Counts days over the same range as the document loops, and must use the same last
        // weekday as the loop it is paired with.
        int n = 0;
        for (QDate day = m_today.addMonths(-m_opt.documentMonths); day <= m_today; day = day.addDays(1))
            n += day.dayOfWeek() <= lastDayOfWeek ? 1 : 0;
        return n;
    }

    // Bank receipts, free invoices and commission invoices of the months of documents: a few each month, or in a
    // large file the totals asked for spread over the working days.
    void sundryDocuments()
    {
        // Every sundry document belongs to a client, so nothing is written without clients.
        if (m_clients.isEmpty())
            return;
        // The bank, branch and account are copied from the client's stored row by the INSERT ...
        // SELECT, so the receipt always matches the client's current bank details.
        Statement receipt(m_db, "INSERT INTO Recibos (NRecibo, Fecha, Vto, Importe, Id_cli, Banco, Sucursal, NCuenta, "
                                "ImporteLetras) SELECT ?1, ?2, ?3, ?4, Id_Cli, Banco, Sucursal, NumeroCuenta, ?5 "
                                "FROM Clientes WHERE Id_Cli = ?6");
        Statement freeHeader(m_db, "INSERT INTO FacturasLibres (Fecha, NFactura, Id_Cli, Suma, Iva, Total, Dto, TipoDto, "
                                   "TipoIVA) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
        Statement freeLine(m_db, "INSERT INTO SalidasLibres (NFactura, Concepto, Unidades, Precio, Dto, Importe) "
                                 "VALUES (?, ?, ?, ?, ?, ?)");
        Statement commission(m_db, "INSERT INTO Comisiones (NFactura, Id_Cli, Fecha, Suma, Iva, Retencion, Resto) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?)");
        Statement commissionLine(m_db, "INSERT INTO SalidasComisiones (NFactura, Concepto, Unidades, Precio, Dto, Total) "
                                       "VALUES (?, ?, ?, ?, ?, ?)");
        static const char *const concepts[] = {"ALQUILER DE ELEVADOR", "ASESORAMIENTO TECNICO", "GESTION DE ITV",
                                               "CESION DE VEHICULO DE SUSTITUCION", "DIAGNOSIS EXTERNA"};
        static const char *const commissions[] = {"COMISION POR VENTA DE VEHICULO", "COMISION POR INTERMEDIACION",
                                                  "COMISION SEGURO"};
        // The commission counter continues from the highest stored Id and runs through all months,
        // unlike the per-prefix counters in Numbers.
        qint64 commissionCounter = scalarInt(m_db, "SELECT coalesce(max(Id), 0) FROM Comisiones");
        // Receipts: a plan of one to three receipts for a client, each but the last a share to the cent; at most
        // `most` of them.
        auto receiptPlan = [&](const QDate &day, int most) {
            const qint64 client = m_clients.at(m_rnd.below(int(m_clients.size())));
            // Totals range from 50.00 to 900.00. The number of receipts is 1 to 3, but never more
            // than `most`.
            const double total = round2(m_rnd.between(5000, 90000) / 100.0);
            const int n = std::min(most, m_rnd.between(1, 3));
            const double share = round2(total / n);
            for (int i = 0; i < n; ++i) {
                // The last receipt takes the remainder, so the receipts add up to the total. For
                // example, 100.00 in three parts gives 33.33, 33.33 and 33.34.
                const double amount = i < n - 1 ? share : round2(total - share * (n - 1));
                // The prefix is the day's two-digit year and month with slashes and no letters.
                // Each receipt falls due 30 days after the previous one.
                const QString number = m_numbers.next(day.toString(QStringLiteral("yy/MM/")), "Recibos", "NRecibo");
                const QDate due = day.addDays(30 * (i + 1));
                // The amount in words is stored as an empty string when NumeroEnLetras returns no
                // value.
                receipt.run({number, day, due, amount, NumeroEnLetras(amount, QStringLiteral("Euros")).value_or(QString()),
                             client});
                ++m_counts.receipts;
            }
            return n;
        };
        // A free invoice of one or two lines, VAT 16 %, sometimes with a discount.
        auto freeInvoice = [&](const QDate &day) {
            // Free invoice numbers have one fixed prefix and run on across months.
            const QString number = m_numbers.next(QStringLiteral("FL/"), "FacturasLibres", "NFactura");
            const qint64 client = m_clients.at(m_rnd.below(int(m_clients.size())));
            double sum = 0;
            const int lines = m_rnd.between(1, 2);
            for (int l = 0; l < lines; ++l) {
                const int units = m_rnd.between(1, 3);
                const double price = round2(m_rnd.between(2000, 30000) / 100.0);
                const double amount = round4(units * price);
                freeLine.run({number, m_rnd.pick(concepts), units, price, 0, amount});
                sum += amount;
            }
            sum = round4(sum);
            const double rate = m_rnd.chance(30) ? 5 : 0;
            const double vat = round2(sum * 16 / 100);
            // The discount is taken from the sum plus VAT: a sum of 100.00 gives VAT 16.00, a 5%
            // discount of 5.80, and a total of 110.20.
            const double discount = round4((vat + sum) * rate / 100);
            freeHeader.run({day, number, client, sum, vat, round4(vat + sum - discount), discount, rate, 16.0});
            ++m_counts.freeInvoices;
        };
        // A commission invoice with withholding at 18 %.
        auto commissionInvoice = [&](const QDate &day) {
            const qint64 client = m_clients.at(m_rnd.below(int(m_clients.size())));
            const QString number = QStringLiteral("FC") + day.toString(QStringLiteral("yy/MM/")) + pad(++commissionCounter, 4);
            const double price = round2(m_rnd.between(10000, 60000) / 100.0);
            commissionLine.run({number, m_rnd.pick(commissions), 1.0, price, 0, price});
            const double vat = round2(price * 16 / 100);
            // Worked example: a price of 200.00 gives VAT 32.00, withholding 36.00, and 196.00
            // still to pay.
            const double withholding = round2(price * 18 / 100);
            commission.run({number, client, day, price, vat, withholding, round4(vat + price - withholding)});
            ++m_counts.commissionInvoices;
        };
        // If any of the three totals is asked for, all three are spread over the weekdays, and any
        // of them left at zero gets no documents.
        if (m_opt.receipts > 0 || m_opt.freeInvoices > 0 || m_opt.commissionInvoices > 0) {
            const int days = workingDays(5);
            int i = -1;
            for (QDate day = m_today.addMonths(-m_opt.documentMonths); day <= m_today; day = day.addDays(1)) {
                if (day.dayOfWeek() > 5)
                    continue;
                ++i;
                // Each receipt plan writes at least one receipt and never more than are left, so
                // the loop ends with exactly the day's share.
                for (int left = shareOfDay(m_opt.receipts, days, i); left > 0;)
                    left -= receiptPlan(day, left);
                for (int k = shareOfDay(m_opt.freeInvoices, days, i); k > 0; --k)
                    freeInvoice(day);
                for (int k = shareOfDay(m_opt.commissionInvoices, days, i); k > 0; --k)
                    commissionInvoice(day);
            }
            return;
        }
        // The default run covers the reference month and the documentMonths - 1 months before it.
        // Each month gets one day that falls 2 to 25 days after its first day, capped at the
        // reference date and moved back to Friday.
        const QDate start = m_today.addMonths(-m_opt.documentMonths + 1);
        for (QDate month(start.year(), start.month(), 1); month <= m_today; month = month.addMonths(1)) {
            const QDate day = workingDayBefore(std::min(month.addDays(m_rnd.between(2, 25)), m_today));
            // Three plans of up to three receipts each, so each month gets 3 to 9 receipts.
            for (int k = 0; k < 3; ++k)
                receiptPlan(day, 3);
            freeInvoice(day);
            commissionInvoice(day);
        }
    }

    // Decides whether a new invoice was paid: the paid amount to store, with its payment rows.
    double paid(const QString &invoice, const QDate &date, double total)
    {
        // 75% of invoices are paid in full on their own date.
        const int r = m_rnd.below(100);
        if (r < 75) {
            m_payment->run({invoice, date, total});
            ++m_counts.payments;
            return total;
        }
        // Another 10% are half paid a week later, but only when the invoice is more than ten days
        // old. Younger invoices in that band, and the remaining 15%, stay unpaid.
        if (r < 85 && date.daysTo(m_today) > 10) {
            const double part = round2(total / 2);
            m_payment->run({invoice, date.addDays(7), part});
            ++m_counts.payments;
            return part;
        }
        return 0;
    }

    // Tow-truck service reports of the period, one on some working days, for an insurer and a client's
    // vehicle; their lines priced from the insurer's tariff as the report window prices them (exit, extra road
    // kilometres, waiting, storage). A chance of its own, so that the rest of the data stay as they were.
    void towReports()
    {
        if (m_insurers.isEmpty() || m_vehicles.isEmpty())
            return;
        // All draws below use this generator, and the main one is not touched. Only the numbering
        // state is shared.
        Random rnd(m_opt.seed + 19);
        Statement report(m_db, "INSERT INTO Partes (NParte, Referencia, Fecha, Compañia, Matricula, Marca, Modelo, Color, "
                               "TipoVehiculo, NPoliza, Autor, TipoServicio, TipoSalida, Desde, Hasta, Km, TEspera, TRescate, "
                               "DiasDeposito, Nombre, Direccion, Localidad, Provincia, CP, NIF, Telefono, Movil, "
                               "Observaciones, NFactura, FechaFactura, Id_Ase, IVA) "
                               "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        Statement line(m_db, "INSERT INTO LineasPartes (NParte, Texto, Cantidad, Precio, Importe) VALUES (?,?,?,?,?)");
        sqlite3_stmt *who = nullptr;
        const char *sql = "SELECT c.Nombre, c.Direccion, c.Localidad, c.Provincia, c.CP, c.NIF, c.Telefono, c.Movil, "
                          "v.Matricula, v.Marca, v.Modelo, v.Color, v.TipoVehiculo FROM Vehiculos v JOIN Clientes c "
                          "ON c.Id_Cli = v.Id_Cli WHERE v.Id_Veh = ?";
        if (sqlite3_prepare_v2(m_db, sql, -1, &who, nullptr) != SQLITE_OK)
            fail(m_db, QString::fromUtf8(sql));
        // Finalizes the lookup statement however the function ends, including when a throw comes
        // from a Statement.
        struct Finalizer {
            sqlite3_stmt *s;
            ~Finalizer() { sqlite3_finalize(s); }
        } finalizer{who};
        const char *const places[] = {"A-7 KM 580", "AUTOVIA A-30 KM 142", "C/ MAYOR", "POLIGONO INDUSTRIAL",
                                      "CARRETERA N-340 KM 612", "AVDA. DE LA CONSTITUCION", "RM-15 KM 23"};
        const char *const drivers[] = {"ANTONIO", "JUAN CARLOS", "PACO", "MIGUEL"};
        // Tow reports also run on Saturdays, so days are counted through day 6.
        const int days = workingDays(6);
        int dayIndex = -1;
        for (QDate day = m_today.addMonths(-m_opt.documentMonths); day <= m_today; day = day.addDays(1)) {
            if (day.dayOfWeek() > 6)
                continue;
            ++dayIndex;
            // One report on some days; in a large file the total asked for, spread over the days.
            const int reports = m_opt.towReports > 0 ? shareOfDay(m_opt.towReports, days, dayIndex) : rnd.chance(45) ? 1 : 0;
            for (int r = 0; r < reports; ++r) {
                const Insurer &ins = m_insurers.at(rnd.below(int(m_insurers.size())));
                const VehicleRef v = m_vehicles.at(rnd.below(int(m_vehicles.size())));
                // Looks up the vehicle's plate, make, model, colour and type together with its
                // owner's name and address, which the report copies.
                sqlite3_bind_int64(who, 1, v.id);
                QStringList c;
                if (sqlite3_step(who) == SQLITE_ROW)
                    for (int i = 0; i < 13; ++i)
                        c << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(who, i)));
                // Reset so the same lookup can run for the next report. The binding is replaced
                // each time.
                sqlite3_reset(who);
                // A vehicle without a matching client row produces no report, although the draws
                // for it have already been made.
                if (c.size() < 13)
                    continue;
                const bool van = c.at(12) == QLatin1String("FURGON");
                // Saturdays always count as holiday or night, and other days 20% of the time. That
                // choice selects the higher tariff columns.
                const bool holiday = day.dayOfWeek() == 6 || rnd.chance(20);
                const bool road = rnd.chance(60);
                const int km = road ? rnd.between(4, 60) : 0;
                // Waiting time is 15 to 90 minutes in quarter-hour steps on 30% of reports,
                // otherwise zero.
                const int waiting = rnd.chance(30) ? rnd.between(1, 6) * 15 : 0;
                const int storage = rnd.between(0, 3);
                // The prefix has the month but no year, so the same month in different years
                // shares one counter.
                const QString number = QStringLiteral("PG") + pad(day.month(), 2) + u'/';
                const QString nparte = m_numbers.next(number, "Partes", "NParte");
                const QString dayText = holiday ? QStringLiteral(" DIA FEST./NOCT. ") : QStringLiteral(" DIA LABORABLE ");
                const QString cls = van ? QStringLiteral("FURGÓN") : QStringLiteral("TURISMO");
                // The same scaling as the insurer's tariff row: the base price times the insurer's
                // factor, rounded to cents.
                auto p = [&ins](double v) { return round2(v * ins.k); };
                // The tariff as the insurer row was written: car/van, working day or holiday/night.
                const double exit = road ? (van ? (holiday ? p(110) : p(82)) : (holiday ? p(95) : p(70)))
                                         : (van ? (holiday ? p(88) : p(65)) : (holiday ? p(75) : p(55)));
                line.run({nparte, (road ? QStringLiteral("SALIDA CARRETERA") : QStringLiteral("SALIDA URBANA")) + dayText + cls,
                          "1", exit, exit});
                int lines = 1;
                // Only road kilometres beyond the first 10 are charged. For example, 25 km for a
                // car on a working day at factor 1 gives 15 × 1.10 = 16.50.
                if (road && km > 10) {
                    const double perKm = van ? (holiday ? p(1.6) : p(1.3)) : (holiday ? p(1.4) : p(1.1));
                    const QString text = QStringLiteral("KM. EXTRA CARRETERA") + dayText
                                         + (van && holiday ? QStringLiteral("FURGON") : cls);
                    line.run({nparte, text, QString::number(km - 10), perKm, round4((km - 10) * perKm)});
                    ++lines;
                }
                // Minutes as hh:mm, so 90 minutes gives "01:30". The line is priced at the hourly
                // rate times minutes / 60: 45 minutes at 24.00 gives 18.00.
                const QString waitingText = pad(waiting / 60, 2) + u':' + pad(waiting % 60, 2);
                if (waiting > 0) {
                    line.run({nparte, "ESPERA PARA REALIZAR EL SERVICIO", waitingText, p(24), round4(p(24) * waiting / 60.0)});
                    ++lines;
                }
                // The storage line is written even for zero days, so every report has at least two
                // lines.
                line.run({nparte, "DIAS DE DEPÓSITO", QString::number(storage), p(6), round4(p(6) * storage)});
                ++lines;
                // Uses the report generator, so the main data stay as they are.
                const Town from = town(rnd);
                report.run({nparte, QStringLiteral("SIN") + rnd.digits(6), day, ins.name, c.at(8), c.at(9), c.at(10), c.at(11),
                            van ? "FURGON" : "TURISMO", QStringLiteral("POL-") + rnd.digits(8), rnd.pick(drivers),
                            holiday ? "FESTIVO/NOCTURNO" : "LABORABLE", road ? "CARRETERA" : "URBANA",
                            QString::fromUtf8(rnd.pick(places)) + QStringLiteral(" (") + QString::fromUtf8(from.name) + u')',
                            "TALLER", QString::number(km), waitingText, "00:00", QString::number(storage), c.at(0), c.at(1),
                            c.at(2), c.at(3), c.at(4), c.at(5), c.at(6), c.at(7), nullptr, "No", nullptr, ins.id, "16"});
                ++m_counts.towReports;
                m_counts.towReportLines += lines;
            }
        }
    }
    Town town(Random &rnd) { return rnd.pick(kTowns); }

    void storeStock()
    {
        // Overwrites StockInicial with the stock left after every document line, which may be
        // below zero.
        Statement update(m_db, "UPDATE Articulos SET StockInicial = ? WHERE Id_Art = ?");
        for (const Article &a : m_articles)
            update.run({a.stock, a.id});
    }

    sqlite3 *m_db;
    DemoDataOptions m_opt;
    Random m_rnd;
    QDate m_today;
    DemoDataCounts m_counts;
    QVector<qint64> m_suppliers;
    QVector<Article> m_articles;
    QHash<QString, QVector<int>> m_byFamily;
    QVector<qint64> m_clients;
    QVector<VehicleRef> m_vehicles;
    struct Insurer {
        qint64 id;
        QString name;
        double k;  // the factor of its tariff row
    };
    QVector<Insurer> m_insurers;
    Numbers m_numbers;  // after m_db, which it is made from
    // Points to the payment statement only during documents(), and is null at all other times.
    Statement *m_payment = nullptr;
};

}  // namespace

DemoDataOptions largeFileOptions(const QDate &today)
{
    // Only the counts, months and date are set here; the seed and the other options keep their
    // defaults.
    DemoDataOptions o;
    o.clients = 100000;
    o.vehiclesPerClient = 2.0;
    o.documentMonths = 78;
    o.referenceDate = today;
    o.workOrders = 100000;
    o.counterSales = 100000;
    o.purchaseLines = 100000;
    o.receipts = 100000;
    o.towReports = 100000;
    o.freeInvoices = 20000;
    o.commissionInvoices = 10000;
    o.articles = 200000;
    o.suppliers = 2000;
    o.staff = 1000;
    o.insurers = 200;
    return o;
}

DemoDataCounts generateDemoData(const QString &dbPath, const DemoDataOptions &options)
{
    sqlite3 *db = nullptr;
    // The file is opened read-write without the create flag, so a missing file fails here instead
    // of being created empty.
    if (sqlite3_open_v2(os::enginePath(dbPath).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        // The error text is read before closing, since sqlite3_open_v2 may return a handle even
        // when opening fails.
        const QString message = QStringLiteral("Cannot open %1: %2").arg(dbPath, QString::fromUtf8(sqlite3_errmsg(db)));
        sqlite3_close(db);
        throw DbError(message);
    }
    // Closes the connection on every later path, including throws and the normal return.
    struct Closer {
        sqlite3 *db;
        ~Closer() { sqlite3_close(db); }
    } closer{db};

    sqlite3_stmt *check = nullptr;
    // Preparing a query on Clientes.Id_Cli succeeds only if that table and column exist, and LIMIT
    // 0 means no data is read.
    const bool ours = sqlite3_prepare_v2(db, "SELECT Id_Cli FROM Clientes LIMIT 0", -1, &check, nullptr) == SQLITE_OK;
    sqlite3_finalize(check);
    if (!ours)
        throw DbError(QStringLiteral("%1 is not a database of this program").arg(dbPath));

    // synchronous = OFF skips syncing to disk. That is faster for a large file, but less durable
    // if the system crashes.
    exec(db, "PRAGMA synchronous = OFF");
    exec(db, "PRAGMA cache_size = -131072");  // 128 MB: the indexes of a large file stay in memory
    // One transaction for the whole run, so a failure leaves the file as it was.
    exec(db, "BEGIN");
    try {
        Generator generator(db, options);
        const DemoDataCounts counts = generator.run();
        exec(db, "COMMIT");
        return counts;
    } catch (...) {
        // The Generator, and with it every prepared Statement, is destroyed during unwinding
        // before this rollback runs. The original exception is then rethrown.
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}
