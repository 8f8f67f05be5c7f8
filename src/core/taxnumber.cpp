#include "taxnumber.h"

#include "datacontrol.h"
#include "keys.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "format.h"
#include "modal.h"

#include <cmath>
#include <limits>
#include <optional>

namespace {

const QString letrasNIF = QStringLiteral("TRWAGMYFPDXBNJZSQVHLCKE");
// The first letters of company and foreigners' numbers.
const QString letrasCIF = QStringLiteral("ABCDEFGHJKLMNPQRSUVWXYZ");

void avisar(const QString &mensaje)
{
    modal::MsgBox(mensaje, modal::Critical);
}

// The leading number of the text as a whole number (halves to the even one), when it has a check letter.
std::optional<qint32> numeroNIF(const QString &numero)
{
    const double valor = std::nearbyint(fmt::val(numero));
    if (valor < 0 || valor > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return static_cast<qint32>(valor);
}

}  // namespace

QString LetraNIF(const QString &numero, bool soloLetra)
{
    if (numero.isEmpty()) {
        avisar(QStringLiteral("No se han introducido datos"));
        return QString();
    }
    if (numero.size() < 7) {
        avisar(QStringLiteral("No se puede calcular el NIF porque faltan dígitos"));
        return QString();
    }
    const auto valor = numeroNIF(numero);
    if (!valor)
        return QString();
    const QChar letra = letrasNIF.at(*valor % 23);
    return soloLetra ? QString(letra) : numero + letra;
}

bool ValidarNIF(QString nif)
{
    nif = nif.toUpper();
    const QString numero = nif.left(nif.size() - 1);
    if (numero.size() < 7 || !fmt::parseNumber(numero) || !numeroNIF(numero)) {
        avisar(QStringLiteral("El NIF introducido no es correcto"));
        return false;
    }
    return nif == LetraNIF(numero, false);
}

bool ValidarCIF(QString &cif)
{
    cif = cif.toUpper();
    const QString digitos = cif.mid(1, 7);
    bool soloDigitos = digitos.size() == 7;
    for (const QChar c : digitos)
        soloDigitos = soloDigitos && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (cif.size() < 9 || !soloDigitos) {
        avisar(QStringLiteral("El dato introducido no corresponde a un CIF"));
        return false;
    }
    const QChar letra = cif.at(0);
    const QString control = cif.mid(8);
    if (!letrasCIF.contains(letra)) {
        avisar(QStringLiteral("la letra introducida no corresponde a un CIF"));
        return false;
    }

    // Digits in odd positions are doubled and the digits of the product added; even positions count as they are.
    int suma = 0;
    for (int i = 0; i < 7; ++i) {
        const int d = digitos.at(i).digitValue();
        if (i % 2 == 0) {
            const int doble = 2 * d;
            suma += doble / 10 + doble % 10;
        } else {
            suma += d;
        }
    }
    const int c = (10 - suma % 10) % 10;
    const QString comoDigito = QString::number(c);
    const QString comoLetra = c == 0 ? QStringLiteral("J") : QString(QChar(u'A' + c - 1));

    // The controls as the tax office gives them today: a digit for public limited and limited companies and
    // communities of owners' property (A, B, E, H); a letter for entities without a company's form, public
    // bodies, foreign entities and religious bodies (N, P, Q, R, S, W); either for the others (C, D, F, G, J, U,
    // V). K, L and M carry the check letter of their seven digits as a personal number does; X, Y and Z are
    // foreigners' numbers, whose letter is that of the number with X as 0, Y as 1 and Z as 2 in front.
    QStringList esperados;
    if (QStringLiteral("ABEH").contains(letra))
        esperados << comoDigito;
    else if (QStringLiteral("NPQRSW").contains(letra))
        esperados << comoLetra;
    else if (QStringLiteral("CDFGJUV").contains(letra))
        esperados << comoDigito << comoLetra;
    else if (QStringLiteral("KLM").contains(letra))
        esperados << LetraNIF(digitos, true);
    else
        esperados << LetraNIF(QString::number(QStringLiteral("XYZ").indexOf(letra)) + digitos, true);

    if (!esperados.contains(control)) {
        avisar(QStringLiteral("El cif no es correcto, el dígito de control no coincide"));
        return false;
    }
    return true;
}

void completeNif(QLineEdit *caja, bool nifElegido, bool mostrando, QWidget *siguiente)
{
    if (mostrando || caja->isReadOnly())
        return;
    if (caja->text().size() == 8 && nifElegido) {
        caja->setText(LetraNIF(caja->text(), false));
        if (siguiente)
            siguiente->setFocus();
    }
}

void checkNifOnLeaving(QLineEdit *caja, bool nifElegido, bool cifElegido)
{
    if (caja->isReadOnly())
        return;
    if (nifElegido) {
        ValidarNIF(caja->text());
    } else if (cifElegido) {
        QString copia = caja->text();
        ValidarCIF(copia);
    }
}

QVBoxLayout *nifBlock(QWidget *padre, NifControls &nif)
{
    nif.OptNIF = new QRadioButton(QStringLiteral("NIF"), padre);
    nif.OptNIF->setObjectName(QStringLiteral("OptNIF"));
    nif.OptCIF = new QRadioButton(QStringLiteral("CIF"), padre);
    nif.OptCIF->setObjectName(QStringLiteral("OptCIF"));
    nif.OptLIBRE = new QRadioButton(QStringLiteral("LIBRE"), padre);
    nif.OptLIBRE->setObjectName(QStringLiteral("OptLIBRE"));
    nif.OptNIF->setChecked(true);
    auto *opciones = new QHBoxLayout;
    opciones->addWidget(nif.OptNIF);
    opciones->addWidget(nif.OptCIF);
    opciones->addWidget(nif.OptLIBRE);
    opciones->addStretch(1);
    auto *bloque = new QVBoxLayout;
    bloque->addLayout(opciones);
    bloque->addWidget(nif.TxtNif);
    nif.TxtNif->setAccessibleName(QStringLiteral("NIF"));
    return bloque;
}

void NifGroup::onLeaving(QLineEdit *caja, std::function<void()> accion)
{
    keys::onLostFocus(caja, std::move(accion));
}

void NifGroup::changed() const
{
    completeNif(m_caja, m_nif->isChecked(), (*m_datos)->showing(), m_siguiente);
}

void NifGroup::left() const
{
    checkNifOnLeaving(m_caja, m_nif->isChecked(), m_cif->isChecked());
}

void NifGroup::nifChosen() const
{
    LetraNIF(m_caja->text(), false);
}

void NifGroup::cifChosen() const
{
    QString copia = m_caja->text();
    ValidarCIF(copia);
}
