/*
 * Builds the data folder shipped with an installation. It clears old Bd*.dat files, creates every
 * local table (with the built-in table password on personal ones), and fills them with sample rows
 * in one transaction. TGenerador inserts in dependency order (countries, groups, contacts,
 * members, diary) because later rows take the Ids that earlier inserts returned, kept in its
 * lists. Every inserted row gets the same audit stamp and author and, where the table has it, the
 * fPrueba flag by which the sample records can be removed later.
 */
#include "datagen/GeneradorDatos.h"

#include "datagen/ImagenesMuestra.h"
#include "data/EstructuraBd.h"
#include "data/Funcion.h"
#include "core/CopiaFicheros.h"
#include "core/Secretos.h"
#include "engine/Sesion.h"

#include <QDir>
#include <QHash>
#include <QLocale>
#include <QRandomGenerator>
#include <QStringList>

namespace {

// The name written into the creator and modifier audit fields of every generated row.
const QString Autor = QStringLiteral("KweQuillbook");

class TGenerador {
public:
    // Every audit timestamp is the given day at 09:00.
    TGenerador(Sesion &sesion, const QDate &hoy) : s_(sesion), hoy_(hoy), momento_(hoy, QTime(9, 0)) {}

    void Generar()
    {
        Paises();
        Grupos();
        Agenda();
        Miembros();
        Diario();
    }

private:
    // Inserts a row with the audit fields filled; returns its Id.
    qint64 Insertar(const QString &tabla, QVariantMap valores)
    {
        const auto *def = Tabla_Bd(tabla);
        // Audit fields are added only when the table defines them, so one helper serves every
        // table.
        for (const auto *campo : {"FechaCreacion", "FechaModif"})
            if (def->Campo(QString::fromLatin1(campo)))
                valores.insert(QString::fromLatin1(campo), momento_);
        for (const auto *campo : {"sCreadoPor", "sModificadoPor"})
            if (def->Campo(QString::fromLatin1(campo)))
                valores.insert(QString::fromLatin1(campo), Autor);
        if (def->Campo(QStringLiteral("fPrueba")))
            valores.insert(QStringLiteral("fPrueba"), true);
        // QVariantMap lists its keys and values in the same sorted key order, so column names and
        // bound values line up.
        QStringList marcas(valores.size(), QStringLiteral("?"));
        const auto sql = QStringLiteral("insert into %1 (%2) values (%3)")
                             .arg(tabla, valores.keys().join(QStringLiteral(", ")), marcas.join(QStringLiteral(", ")));
        return s_.Ejecutar(sql, valores.values()).ultimoId;
    }

    void Paises()
    {
        const char *nombres[] = {"Argentina", "Australia", "Austria", "Belgium", "Brazil", "Canada",
                                 "Chile", "China", "Colombia", "Denmark", "Finland", "France",
                                 "Germany", "Greece", "India", "Ireland", "Italy", "Japan", "Mexico",
                                 "Netherlands", "New Zealand", "Norway", "Peru", "Poland", "Portugal",
                                 "Spain", "Sweden", "Switzerland", "United Kingdom", "United States"};
        for (const auto *n : nombres)
            paises_.insert(QString::fromLatin1(n), Insertar(QStringLiteral("BdPaises"), {{"sNombre", n}}));
    }

    void Grupos()
    {
        // Both sets of rows go into BdGrupos, told apart by pFuncion: member types under Tipos and
        // event groups under Grupos.
        for (const auto *n : {"Family", "Friends", "Work", "Neighbours"})
            tipos_ << Insertar(QStringLiteral("BdGrupos"), {{"pFuncion", int(TFuncion::Tipos)}, {"sNombre", n}});
        for (const auto *n : {"Birthday", "Meeting", "Trip", "Medical appointment", "Sport", "Celebration"})
            eventos_ << Insertar(QStringLiteral("BdGrupos"), {{"pFuncion", int(TFuncion::Grupos)}, {"sNombre", n}});
    }

    void Agenda()
    {
        struct {
            const char *nombre, *direccion, *codigo, *poblacion, *pais, *telefono, *email, *web;
        } const contactos[] = {
            {"Greenfield Dental Clinic", "14 Harbour Street", "BS1 4DJ", "Bristol", "United Kingdom",
             "+44 117 496 0123", "reception@greenfield-dental.example", "www.greenfield-dental.example"},
            {"Café Lumière", "8 Rue des Lilas", "69003", "Lyon", "France", "+33 4 72 00 00 11",
             "bonjour@cafe-lumiere.example", ""},
            {"Northwind Travel", "220 Lake Avenue", "60601", "Chicago", "United States",
             "+1 312 555 0142", "bookings@northwind-travel.example", "www.northwind-travel.example"},
            {"Club Deportivo Ribera", "Paseo de la Ribera 5", "50001", "Zaragoza", "Spain",
             "+34 976 00 00 22", "socios@cdribera.example", "www.cdribera.example"},
        };
        for (const auto &c : contactos)
            contactos_ << Insertar(QStringLiteral("BdAgenda"),
                                   {{"pFuncion", int(TFuncion::Agenda)}, {"sNombre", QString::fromUtf8(c.nombre)},
                                    {"mDireccion", QString::fromUtf8(c.direccion)}, {"sCodigo", c.codigo},
                                    {"sPoblacion", c.poblacion}, {"pPais", paises_.value(QString::fromLatin1(c.pais))},
                                    {"sTelefono", c.telefono}, {"sEmail", c.email}, {"sWeb", c.web},
                                    {"mNotas", QStringLiteral("Sample contact.")}});
    }

    void Miembros()
    {
        struct {
            const char *nombre;
            // tipo indexes tipos_: 0 for Family, 1 for Friends, 2 for Work.
            int anos, tipo;
            const char *identificacion, *notas;
        } const miembros[] = {
            {"Laura Martin", 38, 0, "Sister", "Loves hiking and old films."},
            {"Daniel Martin", 9, 0, "Nephew", "Starts at the music school this year."},
            {"Sofia Alvarez", 41, 1, "School friend", "Lives in Lyon since 2015."},
            {"Tom Becker", 52, 2, "Project manager", "Prefers meetings early in the morning."},
            {"Grandma Rosa", 83, 0, "Grandmother", "Sunday lunch at her place."},
        };
        int i = 0;
        for (const auto &m : miembros) {
            miembros_ << Insertar(QStringLiteral("BdMiembros"),
                                  {{"sNombre", m.nombre},
                                   {"Fecha", hoy_.addYears(-m.anos).addDays(-37 * (i + 1))},
                                   {"pTipo", tipos_[m.tipo]},
                                   {"sIdentificacion", m.identificacion},
                                   {"pContacto", i == 3 ? contactos_[2] : QVariant()},
                                   {"mNotas", m.notas},
                                   {"mDocRtf", Rtf(QStringLiteral("About %1").arg(QString::fromLatin1(m.nombre)),
                                                   QString::fromLatin1(m.notas))},
                                   {"Imagen", ImagenesMuestra::Retrato(i)}});
            ++i;
        }
    }

    void Diario()
    {
        static const char *descripciones[] = {
            "Phone call", "Lunch together", "Visit", "Walk in the park", "Dentist check-up",
            "Planning the summer trip", "Football match", "Birthday party", "Weekly meeting",
            "Piano lesson", "Dinner with friends", "Shopping"};
        // The fixed seed makes the diary come out the same on every build for the same day.
        QRandomGenerator azar(20240601);
        const QDate inicio = hoy_.addMonths(-4);
        int fotos = 0;
        // Days advance by 1 to 3 at a time, from four months back up to and including today.
        for (QDate dia = inicio; dia <= hoy_; dia = dia.addDays(1 + int(azar.bounded(3)))) {
            const int d = int(azar.bounded(int(std::size(descripciones))));
            // Hours range from 8 to 19 and minutes are 0, 15, 30 or 45.
            QVariantMap fila{{"Fecha", QDateTime(dia, QTime(8 + int(azar.bounded(12)), 15 * int(azar.bounded(4))))},
                             {"pMiembro", miembros_[int(azar.bounded(miembros_.size()))]},
                             {"pGrupo", eventos_[d % eventos_.size()]},
                             {"sNombre", descripciones[d]},
                             {"mNotas", QStringLiteral("Notes of %1: %2.").arg(dia.toString(Qt::ISODate), QString::fromLatin1(descripciones[d]))}};
            // The dentist entry (d == 4) links the first contact.
            if (d == 4)
                fila.insert(QStringLiteral("pContacto"), contactos_[0]);
            // Descriptions 0, 3, 6 and 9 also get an RTF document built from their notes.
            if (d % 3 == 0)
                fila.insert(QStringLiteral("mDocRtf"), Rtf(QString::fromLatin1(descripciones[d]), fila.value("mNotas").toString()));
            // The football entry (d == 6) fills the numeric fields: Entero 0 to 4, Real below 10,
            // Moneda 12.5 to 51.5.
            if (d == 6) {
                fila.insert(QStringLiteral("Entero"), int(azar.bounded(5)));
                fila.insert(QStringLiteral("Real"), azar.bounded(10.0));
                fila.insert(QStringLiteral("Moneda"), 12.5 + int(azar.bounded(40)));
            }
            // At most the first two walk entries (d == 3) get a landscape picture.
            if (d == 3 && fotos < 2)
                fila.insert(QStringLiteral("Imagen"), ImagenesMuestra::Paisaje(fotos++));
            if (d == 5)
                fila.insert(QStringLiteral("mVinculo"), QStringLiteral("https://www.example.org/trips"));
            Insertar(QStringLiteral("BdPpal"), fila);
        }
        // When no walk came up, one extra entry with a picture and no member is added, so the
        // photo data always has a row.
        if (fotos == 0)
            Insertar(QStringLiteral("BdPpal"), {{"Fecha", QDateTime(hoy_, QTime(18, 0))},
                                                {"sNombre", "Sunset from the hill"},
                                                {"Imagen", ImagenesMuestra::Paisaje(0)}});
    }

    static QString Rtf(const QString &titulo, const QString &texto)
    {
        // Sizes are in half-points: a bold 14-point title line, then 10-point text, both in Arial.
        return QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs28\\b %1\\b0\\par\\fs20 %2\\par}")
            .arg(titulo, texto);
    }

    Sesion &s_;
    QDate hoy_;
    QDateTime momento_;
    QHash<QString, qint64> paises_;
    QList<qint64> tipos_, eventos_, contactos_, miembros_;
};

} // namespace

void Generar_Datos_Instalacion(const QString &carpeta, const QDate &hoy)
{
    QDir().mkpath(carpeta);
    // Tables from an earlier run are deleted before they are created again.
    Borrar_Ficheros(carpeta, QStringLiteral("Bd*.dat"));

    // Every installation reads the shipped tables with the built-in secrets,
    // whatever secrets file the machine that builds them may hold.
    const auto password = TSecretos::Defecto().Password_Tablas_Defecto();
    Sesion sesion;
    sesion.Agregar_Password(password);
    sesion.Abrir_Local(carpeta);
    for (auto def : Tablas_Locales()) {
        // Each table takes the locale name of the machine running the generator.
        def.localizacion = QLocale::system().name();
        // Personal tables are created under the built-in table password; the others get an empty
        // QByteArray.
        sesion.Crear_Tabla(def, Tabla_Personal(def.nombre) ? password : QByteArray());
    }
    sesion.Iniciar_Transaccion();
    TGenerador(sesion, hoy).Generar();
    sesion.Confirmar();
    sesion.Cerrar(); // the last session on the folder takes its session files with it
}
