/*
 * Checks tExcepcion, which turns a caught exception into a message shown through TCanalAvisos and
 * an entry appended to an error log. Each test builds its own reporter through Reportador,
 * pointing it at a log in the shared temporary folder and at a fixed clock, then throws a chosen
 * exception kind through Lanzar and hands what it catches to Reportar_Excepcion. initTestCase
 * installs the warning and question callbacks once; they record every call into avisos_ and
 * preguntas_ and answer questions from respuestas_, and init empties all of these before each slot
 * so no test sees another's calls. Date conventions are also fixed once, so the log header has a
 * known layout.
 */
#include "core/ReporteErrores.h"

#include "core/CanalAvisos.h"
#include "core/ConvencionesFecha.h"
#include "core/Excepciones.h"
#include "core/Sistema.h"

#include <QtTest>

#include <stdexcept>
#include <system_error>

namespace {
// Selectors for Lanzar, passed through the data tables as plain int columns.
enum TClase { Motor, BaseDatos, Fichero, SistemaErrno, Otra };

// Throws one of five kinds so each row reaches a different branch of the reporter; the code goes
// in whichever argument position each exception type takes.
void Lanzar(int clase, int codigo, const QString &mensaje)
{
    switch (clase) {
    case Motor: throw EMotorBd(codigo, mensaje);
    case BaseDatos: throw EBaseDatos(mensaje, codigo);
    case Fichero: throw EFichero(codigo, mensaje);
    // generic_category supplies the standard errno texts that the expected rows show after the
    // message.
    case SistemaErrno: throw std::system_error(codigo, std::generic_category(), mensaje.toStdString());
    default: throw std::runtime_error(mensaje.toStdString());
    }
}

// Rows without a context start with this header; a context takes its place, as the 8708 row with
// context shows.
const QString kCabecera = QStringLiteral("The following error has occurred:\r\r");
}

class TstReporteErrores : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QStringList avisos_;
    QStringList preguntas_;
    QList<bool> respuestas_;
    // Run on each question before its answer is taken, so a test can change the disk between a
    // failed write and the retry.
    std::function<void()> alPreguntar_;

    // Each test reports through its own reporter writing into its own log.
    tExcepcion Reportador(const QString &nombreLog)
    {
        tExcepcion r;
        r.Fijar_Fichero_Errores(dir_.filePath(nombreLog));
        // A fixed clock makes the log header predictable; the seconds are dropped because the time
        // format set in initTestCase is HH:mm.
        r.Fijar_Reloj([] { return QDateTime(QDate(2026, 1, 5), QTime(9, 7, 31)); });
        return r;
    }

    void Reportar(tExcepcion &r, int clase, int codigo, const QString &mensaje,
                  const QString &contexto = {})
    {
        try {
            Lanzar(clase, codigo, mensaje);
        } catch (const std::exception &e) {
            r.Reportar_Excepcion(e, contexto);
        }
    }

    QByteArray Log(const QString &nombre)
    {
        QFile f(dir_.filePath(nombre));
        // A missing log reads as empty, so tests can assert that nothing was written.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QString Cabecera_Log() const
    {
        // Log lines end in \r\n, while the parts of a shown message are separated by \r only.
        return QStringLiteral("***** 05/01/2026 09:07   Pc: %1, Usuario: %2\r\n")
            .arg(Nombre_Equipo(), Usuario_Windows());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        // Day, month, year with 24-hour time, so the fixed clock prints in the order Cabecera_Log
        // expects.
        Fijar_Convenciones_Fecha(Convenciones_Desde_Formatos(QStringLiteral("dd/MM/yyyy"),
                                                             QStringLiteral("HH:mm"), 1));
        TCanalAvisos::Instalar(
            [this](const QString &titulo, const QString &texto, int tipo) {
                avisos_ << QStringLiteral("%1|%2|%3").arg(titulo, texto).arg(tipo);
            },
            [this](const QString &titulo, const QString &texto, bool noDefecto, int botones,
                   int tipo) {
                preguntas_ << QStringLiteral("%1|%2|%3|%4|%5")
                                  .arg(titulo, texto).arg(noDefecto).arg(botones).arg(tipo);
                if (alPreguntar_)
                    alPreguntar_();
                // An empty answer list means every question is answered no.
                return !respuestas_.isEmpty() && respuestas_.takeFirst();
            });
    }

    void init()
    {
        avisos_.clear();
        preguntas_.clear();
        respuestas_.clear();
        alPreguntar_ = nullptr;
    }

    void textoMostrado_data()
    {
        QTest::addColumn<int>("clase");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("contexto");
        QTest::addColumn<QString>("texto");
        const QString m = QStringLiteral("Raw message");
        // A known engine code adds its text after a blank line; an unknown one adds the generic "
        // with the error code N" suffix instead.
        QTest::newRow("engine 11282") << int(Motor) << 11282 << QString()
            << kCabecera + m + "\r\rThe connection to the server cannot be stablished because the "
                                "maximum number of simultaneous connections has been reached.";
        QTest::newRow("engine, unknown 12345") << int(Motor) << 12345 << QString()
                                               << kCabecera + m + "\r\r with the error code 12345";
        QTest::newRow("engine 8708 with context") << int(Motor) << 8708 << "Saving the entry"
            << "Saving the entry\r\r" + m + "\r\rThe record you are trying to access has been deleted";
        QTest::newRow("engine 11280") << int(Motor) << 11280 << QString()
            << kCabecera + m + "\r\rThe connection to the database server cannot be established due "
                               "to one of these reasons:\r\r* The server is not running.\r* The server "
                               "is not active.\r* Incorrect IP address or incorrect connection port.\r\r"
                               "To get more information, please check the program help about "
                               "Connecting to the Server.";
        QTest::newRow("engine 11290") << int(Motor) << 11290 << QString()
            << kCabecera + m + "\r\rThe connection to the server cannot be established through the "
                               "Administration port. Please, use the normal port for the connection.";
        QTest::newRow("engine 10258") << int(Motor) << 10258 << QString()
            << kCabecera + m + "\r\rThis record is being modified by another user";
        // Code 0 adds nothing after the message.
        QTest::newRow("engine code 0") << int(Motor) << 0 << QString() << kCabecera + m;
        // The engine and framework code lists are separate: a code known only to the other
        // exception kind is treated as unknown, as 9219 here and 10258 below show.
        QTest::newRow("engine 9219 is known to the framework only")
            << int(Motor) << 9219 << QString() << kCabecera + m + "\r\r with the error code 9219";
        QTest::newRow("framework 8709") << int(BaseDatos) << 8709 << QString()
                                        << kCabecera + m + "\r\rRecord not found";
        QTest::newRow("framework 9219") << int(BaseDatos) << 9219 << QString()
                                        << kCabecera + m + "\r\rWe can not access a folder";
        QTest::newRow("framework 9220") << int(BaseDatos) << 9220 << QString()
                                        << kCabecera + m + "\r\rThe record can not be deleted";
        QTest::newRow("framework 10501") << int(BaseDatos) << 10501 << QString()
            << kCabecera + m + "\r\rYou are not authorized to modify the database";
        QTest::newRow("framework 10258 is known to the engine only")
            << int(BaseDatos) << 10258 << QString() << kCabecera + m + "\r\r with the error code 10258";
        QTest::newRow("framework, no native code") << int(BaseDatos) << 0 << QString() << kCabecera + m;
        QTest::newRow("file error 5") << int(Fichero) << 5 << QString()
                                      << kCabecera + m + "\r\r with the error code 5";
        // EFichero codes never look up the engine texts, even for a code that has one under
        // EMotorBd.
        QTest::newRow("file error 8708 is not an engine code")
            << int(Fichero) << 8708 << QString() << kCabecera + m + "\r\r with the error code 8708";
        // errno 2 gets its system text but no code suffix, as a code of 0 would; errno 13 gets
        // both.
        QTest::newRow("system: file not found counts as 0")
            << int(SistemaErrno) << 2 << QString() << kCabecera + m + ": No such file or directory";
        QTest::newRow("system: access denied") << int(SistemaErrno) << 13 << QString()
            << kCabecera + m + ": Permission denied\r\r with the error code 13";
        QTest::newRow("any other exception") << int(Otra) << 0 << QString() << kCabecera + m;
    }
    void textoMostrado()
    {
        QFETCH(int, clase);
        QFETCH(int, codigo);
        QFETCH(QString, contexto);
        QFETCH(QString, texto);
        tExcepcion r = Reportador(QStringLiteral("mostrado.txt"));
        Reportar(r, clase, codigo, QStringLiteral("Raw message"), contexto);
        // Every report is shown as one warning titled Error with type 0.
        QCOMPARE(avisos_, QStringList{QStringLiteral("Error|%1|0").arg(texto)});
    }

    // A report and a later note by hand; the note carries nothing of the report.
    void entradasDelLog()
    {
        tExcepcion r = Reportador(QStringLiteral("entradas.txt"));
        // A context goes into the log as the user message ahead of the raw text, and a nonzero
        // engine code gets its own line; the errno 2 report logs only message and system text.
        Reportar(r, Motor, 8708, QStringLiteral("Record deleted"), QStringLiteral("Saving the entry"));
        Reportar(r, SistemaErrno, 2, QStringLiteral("Open"));
        // Registrar_Error writes a note by hand as a user message under a fresh header, with
        // nothing from the reports before it.
        QVERIFY(r.Registrar_Error(QStringLiteral("Backup started")));
        const QString esperado =
            Cabecera_Log() + QStringLiteral("Mensaje de usuario: Saving the entry\r\r\n"
                                            "Record deleted\r\n"
                                            "Código de Error: 8708\r\n")
            + Cabecera_Log() + QStringLiteral("Open: No such file or directory\r\n")
            + Cabecera_Log() + QStringLiteral("Mensaje de usuario: Backup started\r\n");
        QCOMPARE(QString::fromUtf8(Log(QStringLiteral("entradas.txt"))), esperado);
        // Writes that succeed never ask the retry question.
        QVERIFY(preguntas_.isEmpty());
    }

    void filtroYRegistroDesactivado()
    {
        tExcepcion r = Reportador(QStringLiteral("filtro.txt"));
        QStringList vistas;
        // The filter sees every exception first; returning true claims it, so neither warning nor
        // log entry follows.
        r.Instalar_Filtro([&vistas](const std::exception &e) {
            vistas << QString::fromUtf8(e.what());
            return dynamic_cast<const EMotorBd *>(&e) != nullptr;
        });
        Reportar(r, Motor, 8708, QStringLiteral("claimed"));
        QVERIFY(avisos_.isEmpty());
        QVERIFY(Log(QStringLiteral("filtro.txt")).isEmpty());

        Reportar(r, Fichero, 0, QStringLiteral("passed on"));
        QCOMPARE(vistas, (QStringList{"claimed", "passed on"}));
        QCOMPARE(avisos_.size(), 1);
        QVERIFY(Log(QStringLiteral("filtro.txt")).contains("passed on"));

        // With file logging off, the warning is still shown.
        r.Fijar_Registrar_En_Fichero(false);
        Reportar(r, Fichero, 0, QStringLiteral("not logged"));
        QCOMPARE(avisos_.size(), 2);
        QVERIFY(!Log(QStringLiteral("filtro.txt")).contains("not logged"));
    }

    // Asked after the first and second failures; a third failure gives up.
    void reintentos_data()
    {
        QTest::addColumn<QList<bool>>("respuestas");
        QTest::addColumn<int>("preguntas");
        // Each true asks for another try; the third failure ends the loop without asking, so at
        // most two questions are put.
        QTest::newRow("No at once") << QList<bool>{false} << 1;
        QTest::newRow("Yes, then No") << QList<bool>{true, false} << 2;
        QTest::newRow("Yes twice, three failures") << QList<bool>{true, true, true} << 2;
    }
    void reintentos()
    {
        QFETCH(QList<bool>, respuestas);
        QFETCH(int, preguntas);
        tExcepcion r;
        r.Fijar_Fichero_Errores(dir_.path()); // a folder cannot be opened as a file
        respuestas_ = respuestas;
        QVERIFY(!r.Registrar_Error(QStringLiteral("note")));
        const QString pregunta = QStringLiteral(
            "Writing error message to file|Cannot write to the error messages file.?Do you want "
            "to retry once more?|0|0|3");
        // QStringList(n, s) repeats the same question text n times.
        QCOMPARE(preguntas_, QStringList(preguntas, pregunta));
    }

    void reintentoQueFunciona()
    {
        const QString carpeta = dir_.filePath(QStringLiteral("creada_luego"));
        // The log sits in a folder that does not exist yet, so the first write fails.
        tExcepcion r = Reportador(QStringLiteral("creada_luego/log.txt"));
        respuestas_ = {true};
        // The folder is created while the question is open, so the retry that follows finds its
        // path and writes.
        alPreguntar_ = [&carpeta] { QDir().mkpath(carpeta); };
        QVERIFY(r.Registrar_Error(QStringLiteral("note")));
        QCOMPARE(preguntas_.size(), 1);
        QCOMPARE(QString::fromUtf8(Log(QStringLiteral("creada_luego/log.txt"))),
                 Cabecera_Log() + QStringLiteral("Mensaje de usuario: note\r\n"));
    }

    void nombreDelFichero_data()
    {
        QTest::addColumn<QString>("ejecutable");
        QTest::addColumn<QString>("nombre");
        QTest::newRow("diary") << "KweQuillbook" << "Kwequillbook_errores.txt";
        QTest::newRow("administration") << "AdminKweQuillbook" << "Adminkwequillbook_errores.txt";
    }
    void nombreDelFichero()
    {
        QFETCH(QString, ejecutable);
        // The log name is the executable's name with only its first letter upper case, followed by
        // _errores.txt.
        QTEST(tExcepcion::Nombre_Fichero_Errores(ejecutable), "nombre");
    }
};

QTEST_GUILESS_MAIN(TstReporteErrores)
#include "tst_ReporteErrores.moc"
