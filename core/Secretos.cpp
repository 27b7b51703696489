/*
 * Supplies the program's keys and fixed table passwords. Built-in values are overlaid by hex
 * settings from one INI group, and the keys are derived on demand by enciphering parts of those
 * values with the master key. Actuales loads the file once, and Clave_Programa is also the key
 * that deciphers both stored table passwords.
 */
#include "core/Secretos.h"

#include "core/Cifrado.h"

#include <QDebug>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>

namespace {
constexpr const char *kGrupo = "Secretos";
constexpr const char *kFicheroRelativo = "Kwelore/KweQuillbook-secretos.ini";

// The program key comes from bytes 2 to 15 of this text.
constexpr qsizetype kLongTextoClave = 29;
// Index 1 with length 14 takes bytes 2 to 15 of the 29-byte text.
constexpr qsizetype kInicioClave = 1;
constexpr qsizetype kLongClavePrograma = 14;
constexpr qsizetype kLongClaveMaestra = 12;
constexpr qsizetype kLongValorSegunda = 10;

// A setting holds the hex of its bytes; a length of 0 accepts any non-empty value.
bool Leer_Hex(const QSettings &ajustes, const char *nombre, qsizetype longitud,
              QByteArray &destino)
{
    // An absent setting is not an error and leaves the default untouched.
    if (!ajustes.contains(QLatin1String(nombre)))
        return true;
    static const QRegularExpression hex(QStringLiteral("^(?:[0-9A-Fa-f]{2})+$"));
    const QString valor = ajustes.value(QLatin1String(nombre)).toString().trimmed();
    const QByteArray bytes = QByteArray::fromHex(valor.toLatin1());
    // The pattern demands whole hex pairs, because fromHex silently skips bad characters. A wrong
    // length also rejects the value: 24 hex digits pass for the 12-byte master key, but 22 do not.
    // On rejection destino keeps its value.
    if (!hex.match(valor).hasMatch() || (longitud && bytes.size() != longitud))
        return false;
    destino = bytes;
    return true;
}
}

TSecretos TSecretos::Defecto()
{
    TSecretos s;
    s.textoClave_ = QByteArrayLiteral("Qv8#Ledra!Nox7$Umbra2%Kwel*9z");
    s.claveMaestra_ = QByteArrayLiteral("r7Tq!W2m#Zp4");
    s.valorSegundaClave_ = QByteArrayLiteral("Hb3$kV9&yL");
    s.passwordDefectoCifrada_ = QByteArray::fromHex("ad64c88ef67c21c3b9685e61c2099549");
    s.passwordFijaCifrada_ = QByteArray::fromHex("aaec12d351a714df9cff63eaf15dbd");
    return s;
}

TSecretos TSecretos::Cargar(const QString &fichero)
{
    TSecretos s = Defecto();
    // When no file was found, the built-in values stand.
    if (fichero.isEmpty())
        return s;
    QSettings ajustes(fichero, QSettings::IniFormat);
    ajustes.beginGroup(QLatin1String(kGrupo));
    const struct {
        const char *nombre;
        qsizetype longitud;
        QByteArray *destino;
    } campos[] = {
        {"TextoClavePrograma", kLongTextoClave, &s.textoClave_},
        {"ClaveMaestra", kLongClaveMaestra, &s.claveMaestra_},
        {"ValorSegundaClave", kLongValorSegunda, &s.valorSegundaClave_},
        {"PasswordTablasDefecto", 0, &s.passwordDefectoCifrada_},
        {"PasswordTablasFija", 0, &s.passwordFijaCifrada_},
    };
    for (const auto &campo : campos) {
        // A bad value keeps its default and only raises a warning that names the setting but not
        // its content; the remaining settings are still read.
        if (!Leer_Hex(ajustes, campo.nombre, campo.longitud, *campo.destino))
            qWarning().noquote() << fichero << ": the value of" << campo.nombre
                                 << "is not valid; the built-in value is used";
    }
    return s;
}

QString TSecretos::Fichero_Secretos()
{
    const QString entorno = qEnvironmentVariable("KQ_SECRETOS");
    if (!entorno.isEmpty())
        return entorno;
    return QStandardPaths::locate(QStandardPaths::GenericConfigLocation,
                                  QLatin1String(kFicheroRelativo));
}

const TSecretos &TSecretos::Actuales()
{
    // Initialised on the first call only, so later changes to the file or to KQ_SECRETOS during
    // the run are not seen.
    static const TSecretos secretos = Cargar(Fichero_Secretos());
    return secretos;
}

QByteArray TSecretos::Clave_Programa() const
{
    return Encriptar(textoClave_.mid(kInicioClave, kLongClavePrograma), claveMaestra_);
}

QByteArray TSecretos::Segunda_Clave() const
{
    return Encriptar(valorSegundaClave_, claveMaestra_);
}

QByteArray TSecretos::Password_Tablas_Defecto() const
{
    return Desencriptar(passwordDefectoCifrada_, Clave_Programa());
}

QByteArray TSecretos::Password_Tablas_Fija() const
{
    return Desencriptar(passwordFijaCifrada_, Clave_Programa());
}
