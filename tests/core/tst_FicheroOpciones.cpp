/*
 * Tests TFicheroOpciones, which loads, defaults and saves the fixed-size TOpciones settings record
 * in the folder named by a TEntornoOpciones. The environment supplies the executable name, version
 * text, screen size and three callbacks; the tests capture warnings in avisos_ and count saves in
 * grabados_, and init clears the folder and both before each test. Leer_Opciones sets two flags
 * that say whether the stored label is older or newer than the program's, writes defaults or a
 * full-size record when needed, and sets Cargado(). Grabar_Opciones writes only after a successful
 * load. Expected bytes come from Bytes_Defecto and from recorded fixture files.
 */
#include "core/FicheroOpciones.h"

#include <QRandomGenerator>
#include <QtTest>

#include <stdexcept>

namespace {
// Only its base name matters for the settings file name, as nombreDelFichero shows.
const QString Ejecutable = QStringLiteral("KweQuillbook.exe");

QByteArray Leer(const QString &ruta)
{
    QFile f(ruta);
    // A missing or unreadable file reads as empty bytes, which the tests then compare against.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Escribir(const QString &ruta, const QByteArray &bytes)
{
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

QByteArray Fixture(const QString &nombre)
{
    // KQ_TEST_DATA is a compile-time path to the recorded fixture files.
    return Leer(QStringLiteral(KQ_TEST_DATA "/") + nombre);
}
}

// Loading, defaulting and saving the settings file of the run.
class TstFicheroOpciones : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Messages passed to the avisarError callback, in order.
    QStringList avisos_;
    // Number of times despuesDeGrabar ran, that is, of writes the file object reported.
    int grabados_ = 0;

    TEntornoOpciones Entorno(QSize pantalla = {1280, 1024})
    {
        TEntornoOpciones e;
        e.carpetaBase = dir_.path();
        e.nombreEjecutable = Ejecutable;
        e.textoVersion = QStringLiteral("1.00 (build 7)");
        e.carpetaIconos = dir_.path() + QStringLiteral("/Icons");
        e.pantalla = pantalla;
        // A fixed password block, so the defaults, and with them Bytes_Defecto, come out identical
        // on every call.
        e.nuevoBloquePassword = [] { return QByteArray("\x32") + QByteArray(50, 'k'); };
        e.avisarError = [this](const QString &texto) { avisos_ << texto; };
        e.despuesDeGrabar = [this] { ++grabados_; };
        return e;
    }
    QString Ruta() const { return dir_.filePath(QStringLiteral("Kwequillbook.opc")); }
    // The bytes of a freshly defaulted record for the given screen, the reference most tests
    // compare against; the screen size matters because several defaults depend on it.
    QByteArray Bytes_Defecto(QSize pantalla = {1280, 1024})
    {
        TFicheroOpciones f(Entorno(pantalla));
        f.Opciones_Defecto();
        return f.Registro().Bytes();
    }

private slots:
    void init()
    {
        QVERIFY(dir_.isValid());
        // dir_ lives as long as the test object, so its content is removed and the folder
        // recreated to give each test an empty settings folder.
        QDir(dir_.path()).removeRecursively();
        QDir().mkpath(dir_.path());
        avisos_.clear();
        grabados_ = 0;
    }

    void nombreDelFichero_data()
    {
        QTest::addColumn<QString>("ejecutable");
        QTest::addColumn<QString>("fichero");
        QTest::newRow("windows name") << QStringLiteral("KweQuillbook.exe") << QStringLiteral("Kwequillbook.opc");
        QTest::newRow("no extension") << QStringLiteral("KweQuillbook") << QStringLiteral("Kwequillbook.opc");
        // The name is the executable's base name with only its first letter upper-case and ".opc"
        // added, whatever case or extension was given.
        QTest::newRow("upper case") << QStringLiteral("KWEQUILLBOOK.EXE") << QStringLiteral("Kwequillbook.opc");
    }
    void nombreDelFichero()
    {
        QFETCH(QString, ejecutable);
        QFETCH(QString, fichero);
        TEntornoOpciones e = Entorno();
        e.nombreEjecutable = ejecutable;
        TFicheroOpciones f(e);
        QCOMPARE(f.Fichero_Opciones(), dir_.filePath(fichero));
    }

    void ficheroNuevo()
    {
        TFicheroOpciones f(Entorno());
        bool nueva = false, obsoleta = true;
        // Both flags start opposite to the expected result, so the call must write each of them.
        f.Leer_Opciones(nueva, obsoleta);
        QVERIFY(nueva);
        QVERIFY(!obsoleta);
        QVERIFY(f.Cargado());
        QVERIFY(avisos_.isEmpty());
        const TOpciones &o = f.Registro();
        QCOMPARE(o.VersionOpc.Texto(), QStringLiteral("1.00"));
        QCOMPARE(qint32(o.NumEjecuciones), 1);

        // The defaults were written before the counter and label changed.
        const QByteArray enDisco = Leer(Ruta());
        QCOMPARE(enDisco.size(), TOpciones::Tamano);
        QCOMPARE(enDisco, Bytes_Defecto());
        // The first write is counted once through despuesDeGrabar.
        QCOMPARE(grabados_, 1);

        QVERIFY(f.Grabar_Opciones());
        TFicheroOpciones otra(Entorno());
        otra.Leer_Opciones(nueva, obsoleta);
        QVERIFY(!nueva && !obsoleta);
        // The second run finds a label equal to the program's, so neither flag is set, and the
        // counter rises to 2.
        QCOMPARE(qint32(otra.Registro().NumEjecuciones), 2);
    }

    void valoresPorDefecto()
    {
        TFicheroOpciones f(Entorno());
        f.Opciones_Defecto();
        const TOpciones &o = f.Registro();
        // The defaults carry the label "0.00"; only Leer_Opciones puts the program's own label in.
        QCOMPARE(o.VersionOpc.Texto(), QStringLiteral("0.00"));
        QCOMPARE(o.BloquePassword.Bytes(), QByteArray("\x32") + QByteArray(50, 'k'));
        QVERIFY(!o.HayPassword && !o.PasswordGeneral && double(o.FechaUltBackup) == 0);
        QCOMPARE(quint8(o.InicioProg), quint8(0));
        QVERIFY(o.PosicionVentanas && o.ParamVentanas && o.Botonera && o.NombresBotones);
        QVERIFY(o.BarraEstado && o.MaximizarMemos && !o.VerRegBorrar && o.AvisarDatosInseguros);
        QVERIFY(o.ShowHint && o.AvisarBackup && o.BarraTareas && !o.IconizarInicio);
        QVERIFY(o.PanelTitulo && o.VerTabsInfo && o.ConfirmarBorrar && o.CambiarVentanaInfo);
        QCOMPARE(qint32(o.DiasBackup), 10);
        QCOMPARE(quint8(o.PosBotonera), quint8(1));
        QCOMPARE(qint32(o.Puerto), 12021);
        QCOMPARE(o.Host.Texto(), QString());
        QCOMPARE(qint32(o.TipoConexion), 0);
        // The backup folder and the initial icons folder come from the environment's base and
        // icons folders.
        QCOMPARE(o.DirBackup.Texto(), dir_.path());
        QCOMPARE(o.CarpetaIconosInicial.Texto(), dir_.path() + QStringLiteral("/Icons"));
        QCOMPARE(qint32(o.VentanaIni), 1);
        QCOMPARE(qint32(o.EdicionLookup), 1);
        QCOMPARE(qint32(o.FiltroLookup), 0);
        QCOMPARE(qint32(o.PaginaModuloActivo), -1);
        QCOMPARE(qint32(o.ValorSinUso), 1200);
        QVERIFY(o.BarrasDegradadas && o.ColapsarGrupos && !o.TabsMultilinea);
        QVERIFY(!o.OcultarBarraEdicion && !o.OcultarBarraGrupos && !o.OcultarBarraFiltros);
        QVERIFY(o.BarraModulosAbiertos && o.ReducirImgMiembros && o.ReducirImgDiario);
        QVERIFY(o.GuardarPathImgDiario && o.VerHintsModuloFotos);
        QCOMPARE(qint32(o.Skin), 0);
        QCOMPARE(qint32(o.NumaxPixelsImgMiembros), 200);
        QCOMPARE(qint32(o.NumaxPixelsImgDiario), 500);
        QCOMPARE(TColor(o.ColorCamposConFoco), TColor(0xFFFFE0));
        QCOMPARE(o.FontForms.Nombre.Texto(), QStringLiteral("Arial"));

        const TDocRtfEditorSettings &d = o.DocRtfEditorSettings;
        // Every editor toolbar starts visible.
        for (const TBarraDocRtf &b : d.Barras)
            QVERIFY(b.Visible);
        QVERIFY(d.BarrasReservadas.Es_Cero());
        QVERIFY(d.ShowGridlines && d.ShowRulers && !d.ShowBookmarks && !d.WordWrap);
        QCOMPARE(qint32(d.Layout), 3);
        QCOMPARE(qint32(d.Zoom), 0);
        QCOMPARE(quint8(d.Units), quint8(TDocRtfEditorSettings::UnidadPulgadas));
        QCOMPARE(qint32(d.AutoSaveInterval), 300000);
        QVERIFY(!o.ImageViewerSettings.Written);
        QVERIFY(o.ImagePrintSettings.Written == false && o.SpreadsheetEditorSettings.Written == 0);
        QVERIFY(o.ParamAgenda.Es_Cero() && o.ParamMiembros.Es_Cero());
        QVERIFY(o.ParamDiario.Es_Cero() && o.ParamFotos.Es_Cero());
    }

    void porAnchoDePantalla_data()
    {
        QTest::addColumn<QSize>("pantalla");
        QTest::addColumn<bool>("gridsBold");
        QTest::addColumn<bool>("wrapToolBars");
        QTest::addColumn<bool>("ocultarTitulo");
        QTest::addColumn<QRect>("visor");
        // The viewer sits 5% in from the left and top and is 90% of the screen: 640 gives left 32
        // and width 576, and 480 gives top 24 and height 432.
        QTest::newRow("640x480") << QSize(640, 480) << false << false << true << QRect(32, 24, 576, 432);
        QTest::newRow("800x600") << QSize(800, 600) << false << true << true << QRect(40, 30, 720, 540);
        // 1023 × 0.05 = 51.15 gives 51 and 1023 × 0.9 = 920.7 gives 921, while 767 gives 38 and
        // 690.
        QTest::newRow("1023x767") << QSize(1023, 767) << true << true << true << QRect(51, 38, 921, 690);
        // The rows bracket the thresholds: bold grids appear at 1023 wide but not at 800, toolbars
        // wrap at 800 but not at 640, and the title bar is hidden up to 1023 but shown at 1024.
        QTest::newRow("1024x768") << QSize(1024, 768) << true << true << false << QRect(51, 38, 922, 691);
    }
    void porAnchoDePantalla()
    {
        QFETCH(QSize, pantalla);
        QFETCH(bool, gridsBold);
        QFETCH(bool, wrapToolBars);
        QFETCH(bool, ocultarTitulo);
        QFETCH(QRect, visor);
        TFicheroOpciones f(Entorno(pantalla));
        f.Opciones_Defecto();
        const TOpciones &o = f.Registro();
        QCOMPARE(bool(o.GridsBold), gridsBold);
        QCOMPARE(bool(o.WrapToolBars), wrapToolBars);
        QCOMPARE(bool(o.OcultarBarraTitulo), ocultarTitulo);
        const TImageViewerSettings &v = o.ImageViewerSettings;
        QCOMPARE(QRect(v.Left, v.Top, v.Width, v.Height), visor);
        // The form font is 9 points above 800 pixels wide and 8 otherwise.
        QCOMPARE(qint32(o.FontForms.Tamano), pantalla.width() > 800 ? 9 : 8);
    }

    void ficheroAntiguoDe5000Bytes()
    {
        const QByteArray antiguo = Fixture(QStringLiteral("settings_5000_bytes.opc"));
        // Guards the fixture itself, since the test relies on a record shorter than
        // TOpciones::Tamano.
        QCOMPARE(antiguo.size(), 5000);
        Escribir(Ruta(), antiguo);
        TFicheroOpciones f(Entorno());
        bool nueva = false, obsoleta = false;
        f.Leer_Opciones(nueva, obsoleta);
        QVERIFY(nueva && !obsoleta);
        QVERIFY(avisos_.isEmpty());

        const TOpciones &o = f.Registro();
        QCOMPARE(qint32(o.NumEjecuciones), 42);
        QCOMPARE(o.VersionOpc.Texto(), QStringLiteral("1.00"));
        QCOMPARE(qint32(o.Puerto), 15000);
        QCOMPARE(o.DirBackup.Texto(), QStringLiteral("D:\\Copias"));
        QCOMPARE(o.FontForms.Nombre.Texto(), QStringLiteral("Tahoma"));
        QCOMPARE(qint32(o.DocRtfEditorSettings.Barras[2].Posicion), 150);
        // Fields the older record lacks take their defaults.
        const QByteArray defecto = Bytes_Defecto();
        // Everything past the older record's 5000 bytes equals the defaults.
        QCOMPARE(o.Bytes().mid(5000), defecto.mid(5000));
        QCOMPARE(qint32(o.PaginaModuloActivo), -1);
        QVERIFY(o.ColapsarGrupos && o.VerHintsModuloFotos);
        QCOMPARE(qint32(o.NumaxPixelsImgDiario), 500);

        // Rewritten at full size at once; the counter and label follow at the next save.
        const QByteArray enDisco = Leer(Ruta());
        QCOMPARE(enDisco.size(), TOpciones::Tamano);
        QCOMPARE(enDisco.left(5000), antiguo);
        QCOMPARE(enDisco.mid(5000), defecto.mid(5000));
    }

    void ficheroDeVersionPosterior_data()
    {
        QTest::addColumn<int>("sobrante");
        QTest::newRow("same size") << 0;
        QTest::newRow("longer") << 300;
    }
    void ficheroDeVersionPosterior()
    {
        QFETCH(int, sobrante);
        // Value-initialised, so Copiar_Desde fills every byte from the defaults.
        TOpciones o{};
        o.Copiar_Desde(Bytes_Defecto());
        o.VersionOpc = QStringLiteral("9.99");
        o.NumEjecuciones = 7;
        // The trailing filler bytes model a longer record from a newer program.
        const QByteArray escrito = o.Bytes() + QByteArray(sobrante, '\x5A');
        Escribir(Ruta(), escrito);

        TFicheroOpciones f(Entorno());
        bool nueva = true, obsoleta = false;
        f.Leer_Opciones(nueva, obsoleta);
        // A newer stored label sets obsoleta and is kept as it was.
        QVERIFY(obsoleta && !nueva);
        QCOMPARE(f.Registro().VersionOpc.Texto(), QStringLiteral("9.99"));
        QCOMPARE(qint32(f.Registro().NumEjecuciones), 8);
        QByteArray esperado = escrito.left(TOpciones::Tamano);
        // The only change in memory is the counter, 7 to 8, stored as four little-endian bytes at
        // offset 10, and bytes beyond TOpciones::Tamano are dropped.
        esperado.replace(10, 4, QByteArray("\x08\0\0\0", 4));
        QCOMPARE(f.Registro().Bytes(), esperado);
        // The newer program's file is left as it was.
        QCOMPARE(Leer(Ruta()), escrito);
    }

    void comparacionDeVersion_data()
    {
        QTest::addColumn<QString>("guardada");
        QTest::addColumn<bool>("nueva");
        QTest::addColumn<bool>("obsoleta");
        QTest::newRow("older") << QStringLiteral("0.99") << true << false;
        QTest::newRow("same") << QStringLiteral("1.00") << false << false;
        QTest::newRow("newer") << QStringLiteral("1.01") << false << true;
        QTest::newRow("shorter prefix") << QStringLiteral("1.0") << true << false;
        // Labels compare byte by byte: "10.0" against "1.00" first differs at '0' versus '.', and
        // '0' is the larger byte, so it counts as newer, while "1.0" is a prefix of "1.00" and
        // counts as older.
        QTest::newRow("compared byte by byte") << QStringLiteral("10.0") << false << true;
    }
    void comparacionDeVersion()
    {
        QFETCH(QString, guardada);
        QFETCH(bool, nueva);
        QFETCH(bool, obsoleta);
        TOpciones o{};
        o.VersionOpc = guardada;
        Escribir(Ruta(), o.Bytes());
        TFicheroOpciones f(Entorno());
        bool esNueva = false, esObsoleta = false;
        f.Leer_Opciones(esNueva, esObsoleta);
        QCOMPARE(esNueva, nueva);
        QCOMPARE(esObsoleta, obsoleta);
        // A new version takes the program's label; an equal or newer one keeps the stored label.
        QCOMPARE(f.Registro().VersionOpc.Texto(), nueva ? QStringLiteral("1.00") : guardada);
    }

    // A settings path that cannot be read (here a folder) gives a new record
    // and the message; nothing is thrown, and what could not be read is never
    // overwritten in this run.
    void ficheroIlegible()
    {
        // A folder at the settings path cannot be opened as a file.
        QVERIFY(QDir().mkpath(Ruta()));
        TFicheroOpciones f(Entorno());
        bool nueva = false, obsoleta = true;
        f.Leer_Opciones(nueva, obsoleta);
        QCOMPARE(avisos_, QStringList{
            QStringLiteral("The program configuration has been initialized due to a read error.")});
        // Cargado() stays false, which is what makes the later Grabar_Opciones refuse.
        QVERIFY(!f.Cargado());
        QVERIFY(nueva && !obsoleta);
        QCOMPARE(qint32(f.Registro().NumEjecuciones), 1);
        // The first 14 bytes, which include the run counter at offset 10, differ from the defaults
        // after a load, so only the rest is compared.
        QCOMPARE(f.Registro().Bytes().mid(14), Bytes_Defecto().mid(14));
        QVERIFY(!f.Grabar_Opciones());
        QVERIFY(QFileInfo(Ruta()).isDir());
    }

    // Bytes whose version field is not a version label are not a settings
    // record, whatever their size: a copy is kept beside the file, the
    // defaults replace it, and the start goes on as a new version.
    void ficheroDanado_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // A fixed seed gives the same bytes on every run.
        QRandomGenerator azar(9691);
        QByteArray aleatorio(TOpciones::Tamano, Qt::Uninitialized);
        for (char &c : aleatorio)
            c = char(azar.bounded(256));
        aleatorio[0] = '\x04';  // a plausible length before random text
        QTest::newRow("9691 random bytes") << aleatorio;
        QTest::newRow("28-byte text file") << QByteArray("this is not a settings file\n");
        // A full-size record of zero bytes, whose label is therefore empty.
        QTest::newRow("record with an empty label") << QByteArray(TOpciones::Tamano, '\0');
        QTest::newRow("empty file") << QByteArray();
    }
    void ficheroDanado()
    {
        QFETCH(QByteArray, bytes);
        Escribir(Ruta(), bytes);
        TFicheroOpciones f(Entorno());
        bool nueva = false, obsoleta = true;
        f.Leer_Opciones(nueva, obsoleta);
        // The damaged file is kept under the settings name plus ".damaged".
        const QString copia = Ruta() + QStringLiteral(".damaged");
        // The message ends with the copy's path in native separators, after two carriage returns.
        QCOMPARE(avisos_, QStringList{QStringLiteral("The program configuration has been initialized due to a read "
                                                     "error.\r\rThe damaged file has been kept as:\r\r")
                                      + QDir::toNativeSeparators(copia)});
        QCOMPARE(Leer(copia), bytes);
        QVERIFY(nueva && !obsoleta);
        // Unlike an unreadable path, a damaged file still counts as loaded, so later saves are
        // allowed.
        QVERIFY(f.Cargado());
        QCOMPARE(f.Registro().Bytes().mid(14), Bytes_Defecto().mid(14));
        const QByteArray enDisco = Leer(Ruta());
        QCOMPARE(enDisco.size(), TOpciones::Tamano);
        // The file on disk is replaced by a full-size default record.
        QCOMPARE(enDisco.mid(14), Bytes_Defecto().mid(14));

        // A second damaged file does not overwrite the first copy.
        Escribir(Ruta(), bytes);
        // A temporary object is enough, since only the copies on disk are checked.
        TFicheroOpciones(Entorno()).Leer_Opciones(nueva, obsoleta);
        QCOMPARE(Leer(copia), bytes);
        // The second copy gets a "1" appended to the first copy's name.
        QCOMPARE(Leer(copia + QStringLiteral("1")), bytes);
    }

    void sinPermisoDeLectura()
    {
        Escribir(Ruta(), Fixture(QStringLiteral("settings_full_record.opc")));
        // Leaves only write permission for the owner.
        QFile::setPermissions(Ruta(), QFileDevice::WriteOwner);
        // A user who can read regardless of permissions, such as an administrator, would open it,
        // and the test is skipped then.
        if (QFile(Ruta()).open(QIODevice::ReadOnly))
            QSKIP("permissions are not enforced for this user");
        TFicheroOpciones f(Entorno());
        bool nueva = false, obsoleta = false;
        f.Leer_Opciones(nueva, obsoleta);
        // Exactly one warning is given, and the defaults replace the record that could not be
        // read.
        QCOMPARE(avisos_.size(), 1);
        QCOMPARE(f.Registro().Bytes().mid(14), Bytes_Defecto().mid(14));
    }

    void grabarAntesDeCargarNoEscribe()
    {
        TFicheroOpciones f(Entorno());
        f.Opciones_Defecto();
        // Opciones_Defecto alone does not mark the object as loaded, so saving is refused and no
        // file appears.
        QVERIFY(!f.Grabar_Opciones());
        QVERIFY(!QFileInfo::exists(Ruta()));
    }

    void grabarEscribeElRegistroEntero()
    {
        TFicheroOpciones f(Entorno());
        bool nueva, obsoleta;
        f.Leer_Opciones(nueva, obsoleta);
        f.Registro().DiasBackup = 33;
        // A non-ASCII character, so the check covers how text fields are encoded in the record.
        f.Registro().Host = QStringLiteral("Año");
        // Loading into an empty folder already saved once; the counter is reset so only the
        // explicit save is counted.
        grabados_ = 0;
        QVERIFY(f.Grabar_Opciones());
        QCOMPARE(grabados_, 1);
        // The file holds the whole record exactly as Bytes() gives it.
        QCOMPARE(Leer(Ruta()), f.Registro().Bytes());
    }

    void segundaCargaNoReescribe()
    {
        TFicheroOpciones f(Entorno());
        bool nueva, obsoleta;
        f.Leer_Opciones(nueva, obsoleta);
        const QByteArray antiguo = Fixture(QStringLiteral("settings_5000_bytes.opc"));
        Escribir(Ruta(), antiguo);
        // A second load on the same object reads the shorter file but does not rewrite it, unlike
        // a first load of a short record.
        f.Leer_Opciones(nueva, obsoleta);
        QCOMPARE(Leer(Ruta()), antiguo);
        QCOMPARE(qint32(f.Registro().NumEjecuciones), 42);
    }

    void defectoConservaLaCabecera()
    {
        const QByteArray completo = Fixture(QStringLiteral("settings_full_record.opc"));
        TFicheroOpciones f(Entorno());
        f.Registro().Copiar_Desde(completo);
        // Only the bytes after TOpciones::TamanoCabecera are reset, while the header, with the
        // password flags and the last backup date, stays.
        f.Opciones_Defecto_Cabecera();
        const QByteArray b = f.Registro().Bytes();
        QCOMPARE(b.left(TOpciones::TamanoCabecera), completo.left(TOpciones::TamanoCabecera));
        QCOMPARE(b.mid(TOpciones::TamanoCabecera), Bytes_Defecto().mid(TOpciones::TamanoCabecera));
        QVERIFY(f.Registro().HayPassword && f.Registro().PasswordSeguridad);
        // 46000.5 is the fixture's stored last-backup day number, kept through the reset.
        QCOMPARE(double(f.Registro().FechaUltBackup), 46000.5);
    }

    void defectoFallidoConservaLaCabecera()
    {
        const QByteArray completo = Fixture(QStringLiteral("settings_full_record.opc"));
        TEntornoOpciones e = Entorno();
        // Makes the password block generator fail during the reset.
        e.nuevoBloquePassword = []() -> QByteArray { throw std::runtime_error("no key"); };
        TFicheroOpciones f(e);
        f.Registro().Copiar_Desde(completo);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, f.Opciones_Defecto_Cabecera());
        // The exception reaches the caller and the header bytes stay as they were loaded.
        QCOMPARE(f.Registro().Bytes().left(TOpciones::TamanoCabecera),
                 completo.left(TOpciones::TamanoCabecera));
    }
};

QTEST_GUILESS_MAIN(TstFicheroOpciones)
#include "tst_FicheroOpciones.moc"
