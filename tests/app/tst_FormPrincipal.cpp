#include "app/FormAcercade.h"
#include "app/FormPrincipal.h"
#include "core/CanalAvisos.h"
#include "core/Carpetas.h"
#include "core/EstadoPrograma.h"
#include "core/FicheroOpciones.h"
#include "data/Funcion.h"
#include "modules/FormBdPpal.h"
#include "modules/FormFotos.h"
#include "modules/FormMiembros.h"
#include "services/FormComun.h"
#include "widgets/VariablesForma.h"

#include "tests/ProgramasPrueba.h"

#include <QAbstractItemView>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

// Any dialog a test did not expect is recorded and closed, so that a stray
// message fails the test instead of blocking it.
class TCazaDialogos : public QObject {
public:
    TCazaDialogos()
    {
        auto *t = new QTimer(this);
        connect(t, &QTimer::timeout, this, [this] {
            if (QWidget *w = QApplication::activeModalWidget()) {
                vistos << w->metaObject()->className();
                w->close();
            }
        });
        t->start(50);
    }
    QStringList vistos;
};

QString Diario()
{
    return NombreFuncionPlural(int(TFuncion::Diario));
}

}  // namespace

class tst_FormPrincipal : public QObject {
    Q_OBJECT

    std::unique_ptr<TFormComun> comun_;
    std::unique_ptr<TFormPrincipal> principal_;
    TCazaDialogos *caza_ = nullptr;
    QTemporaryDir programas_;
    std::unique_ptr<TPathPrueba> path_;

    QAction *Accion(const char *nombre) const
    {
        for (QAction *a : principal_->findChildren<QAction *>() + principal_->actions()) {
            if (a->objectName() == QLatin1String(nombre))
                return a;
        }
        return nullptr;
    }

    void Abrir_Diario()
    {
        Accion("AccBdPpal")->trigger();
        QVERIFY(principal_->Modulo(1));
        QVERIFY(principal_->Modulo(1)->isVisible());
        QCOMPARE(tFormMdi::Activo(), principal_->Modulo(1));
        QVERIFY(principal_->windowTitle().endsWith(QStringLiteral(" [%1]").arg(Diario())));
        QVERIFY(principal_->findChild<QTabBar *>(QStringLiteral("cxPCModulos"))->isTabVisible(1));
    }

private slots:
    void initTestCase()
    {
        // The program's own folder as the base folder: a portable set-up writes no autostart entries.
        QVERIFY(Fijar_Carpeta_Base(QCoreApplication::applicationDirPath()));
        TVariablesForma::Global().FicheroPosiciones.clear();
        Opciones_Programa().Opciones_Defecto();
        TOpciones &o = Opciones_Programa().Registro();
        o.VentanaIni = 4;
        o.BarraTareas = true;
        o.PosicionVentanas = false;
        caza_ = new TCazaDialogos;
        comun_ = std::make_unique<TFormComun>();
        // The desktop's calculator and text editor, whatever this machine has.
        Instalar_Programa_Prueba(programas_.path(), QStringLiteral("gnome-calculator"));
        Instalar_Programa_Prueba(programas_.path(), QStringLiteral("gnome-text-editor"));
        path_ = std::make_unique<TPathPrueba>(QStringList{programas_.path(), QString::fromLocal8Bit(qgetenv("PATH"))});
    }

    void init()
    {
        TFormPrincipal::TModulos modulos;
        modulos[0] = [](QWidget *padre) -> tFormMdi * { return new TFormMiembros(padre, nullptr); };
        modulos[1] = [](QWidget *padre) -> tFormMdi * { return new TFormBdPpal(padre, nullptr); };
        modulos[2] = [](QWidget *padre) -> tFormMdi * { return new TFormFotos(padre, nullptr); };
        principal_ = std::make_unique<TFormPrincipal>(nullptr, modulos);
        principal_->show();
        QVERIFY(QTest::qWaitForWindowActive(principal_.get()));
        QTRY_VERIFY(Accion("OpcBandejaCerrar")->isEnabled());  // the deferred start has run
    }

    void cleanup()
    {
        principal_.reset();
        QCOMPARE(caza_->vistos, QStringList());
    }

    void cleanupTestCase()
    {
        path_.reset();
        comun_.reset();
        delete caza_;
    }

    // However a module is closed, the main window takes it down: page, tab,
    // title and actions follow, and the module opens again afterwards.
    // The data safety actions are live; a multi-user installation is sent to
    // the administration program for backups and restores.
    void accionesSeguridad()
    {
        for (const char *nombre : {"AccBackup", "AccRestore", "AccCompactar", "AccReparar"})
            QVERIFY2(Accion(nombre)->isEnabled(), nombre);
        QStringList avisos;
        TCanalAvisos::Instalar([&avisos](const QString &, const QString &texto, int) { avisos << texto; }, {});
        Estado_Programa().fMultiusuario = true;
        Accion("AccBackup")->trigger();
        Accion("AccRestore")->trigger();
        Estado_Programa().fMultiusuario = false;
        TCanalAvisos::Instalar({}, {});
        QCOMPARE(avisos,
                 QStringList(2, QStringLiteral("Backup and Restore operations must be done with the Administration program.")));
    }

    // The word processor and the spreadsheet open without a record and close.
    void editoresSinRegistro()
    {
        Accion("AccWPTools")->trigger();
        Accion("AccHojaCalc")->trigger();
        QCOMPARE(caza_->vistos, (QStringList{"TFormEditarDocRtf", "TFormEditarHojaCalc"}));
        caza_->vistos.clear();
    }

    void cerrarModuloYReabrir_data()
    {
        QTest::addColumn<QString>("como");
        QTest::newRow("Esc in the grid") << "esc";
        QTest::newRow("close button on the module's tool bar") << "boton";
        QTest::newRow("the module window's own close") << "propio";
        QTest::newRow("Close Active Module") << "accion";
    }
    void cerrarModuloYReabrir()
    {
        QFETCH(QString, como);
        Abrir_Diario();
        tFormMdi *diario = principal_->Modulo(1);
        QAbstractItemView *grid = diario->Grid();
        QVERIFY(grid);
        if (como == QLatin1String("esc")) {
            grid->setFocus();
            QTest::keyClick(grid, Qt::Key_Escape);
        } else if (como == QLatin1String("boton")) {
            auto *barra = diario->findChild<QToolBar *>(QStringLiteral("dxBarEdicion"));
            QWidget *boton = barra->widgetForAction(comun_->Accion(QStringLiteral("AccCerrarFuncion")));
            QVERIFY(boton && boton->isEnabled());
            QTest::mouseClick(boton, Qt::LeftButton);
        } else if (como == QLatin1String("propio")) {
            diario->close();
        } else {
            Accion("AccCerrarFuncionActiva")->trigger();
        }
        QTRY_VERIFY(!principal_->Modulo(1));
        QVERIFY(!tFormMdi::Activo());
        QVERIFY(!principal_->windowTitle().contains(u'['));
        QVERIFY(!principal_->findChild<QTabBar *>(QStringLiteral("cxPCModulos"))->isTabVisible(1));
        QVERIFY(!Accion("AccBdPpal")->isChecked());
        QVERIFY(!Accion("AccCerrarFuncionActiva")->isEnabled());
        QVERIFY(!Accion("AccVerImagenes")->isEnabled());

        Abrir_Diario();
        QCOMPARE(principal_->Pagina_Activa(), 1);
        QVERIFY(Accion("AccCerrarFuncionActiva")->isEnabled());
        // A diary without its data has no pictures to show.
        QVERIFY(!Accion("AccVerImagenes")->isEnabled());
    }

    // Only the controls whose feature works are enabled.
    void controlesHabilitados()
    {
        Abrir_Diario();
        QStringList habilitadas;
        QSet<QAction *> vistas;
        for (QAction *a : principal_->findChildren<QAction *>() + principal_->actions()) {
            if (vistas.contains(a) || a->isSeparator() || a->menu() || a->objectName().isEmpty())
                continue;
            vistas.insert(a);
            if (a->isEnabled())
                habilitadas << a->objectName();
        }
        habilitadas.sort();
        QStringList esperadas{
            // main window
            "AccAcercaDe", "AccBackup", "AccBarraTareas", "AccBdPpal", "AccMiembros", "AccFotos", "AccCalculadora", "AccCalculadoraWin", "AccBlocNotas", "AccCompactar", "AccHojaCalc", "AccOpciones", "AccReparar", "AccWPTools",
            "AccRestore", "AccCentrarVentanaPrograma", "AccCerrarFuncionActiva",
            "AccCerrarFunciones", "AccDownloads", "AccF1", "AccFaq", "AccGuiaRapida", "AccSalir", "AccWeb",
            "OpcBandejaAcerca", "OpcBandejaCerrar", "OpcBandejaRestaurar", "OpcContenido", "OpcIndice", "OpcNoticias",
            "OpcVerBarraEstado", "OpcVerBarraModulos", "OpcVerBotonera", "OpcVerNombresBotones",
            // shared: closing the module, its tool bars and the memo menu
            "AccCerrarFuncion", "AccVerBarraEdicion", "AccVerBarraFiltros", "AccVerBarraGrupos", "AccVerBarraTitulo",
            "AccVerBarras", "OpcMemoCopiar", "OpcMemoCortar", "OpcMemoDeshacer", "OpcMemoEliminar", "OpcMemoMaximizar",
            "OpcMemoPegar", "OpcMemoSeleccionarTodo",
            // the information panel's page menu and vertical grid menu
            "OpcInfoTodos", "OpcInfoCampos", "OpcInfoNotas", "OpcInfoDocumento", "OpcInfoHoja", "OpcInfoImagen",
            "OpcInfoNinguna", "OpcContraer", "OpcCopiar", "OpcExpandir", "OpcInforme"};
        esperadas.sort();
        QCOMPARE(habilitadas, esperadas);
        // Buttons that are not actions.
        QVERIFY(!principal_->findChild<QToolButton *>(QStringLiteral("BtnAux"))->isEnabled());
        QVERIFY(principal_->findChild<QToolButton *>(QStringLiteral("BtnCandado"))->isEnabled());
        QVERIFY(principal_->findChild<QToolButton *>(QStringLiteral("BtnBandeja"))->isEnabled());
    }

    // The first show names the bars from the "View" entries; the tray menu has glyphs.
    void primeraMuestra()
    {
        auto *barra = principal_->findChild<QToolBar *>(QStringLiteral("dxBarPrincipal"));
        QCOMPARE(barra->windowTitle(), Accion("OpcVerBotonera")->text().remove(u'&'));
        QCOMPARE(Accion("OpcVerNombresBotones")->text(),
                 QStringLiteral("Show captions in \"%1\"").arg(barra->windowTitle()));
        for (const char *entrada : {"OpcBandejaAcerca", "OpcBandejaRestaurar", "OpcBandejaCerrar"})
            QVERIFY2(!Accion(entrada)->icon().isNull(), entrada);
    }

    // The module window gets the shared search keys, the gradient bars and its
    // icon before the title.
    void moduloPreparado()
    {
        Abrir_Diario();
        tFormMdi *diario = principal_->Modulo(1);
        QVERIFY(diario->property("kqAtajosBusqueda").toBool());
        auto *imagen = diario->findChild<QLabel *>(QStringLiteral("ImgTitulo"));
        QVERIFY(imagen && !imagen->pixmap().isNull());
        for (QToolBar *barra : principal_->findChildren<QToolBar *>())
            QVERIFY2(barra->property("kqPintorBarra").toBool(), qPrintable(barra->objectName()));
    }

    // Minimised (not to the tray), the main window takes no input until it is restored.
    void minimizadaDeshabilitada()
    {
        principal_->showMinimized();
        QTRY_VERIFY(!principal_->isEnabled());
        principal_->showNormal();
        QTRY_VERIFY(principal_->isEnabled());
    }

    void acercaDe()
    {
        TFormAcercade acerca;
        acerca.show();
        QVERIFY(QTest::qWaitForWindowExposed(&acerca));
        auto *icono = acerca.findChild<QLabel *>(QStringLiteral("ImgIcono"));
        QVERIFY(!icono->pixmap().isNull());
        QVERIFY(icono->pixmap().width() >= 48);
        QVERIFY(!acerca.windowIcon().isNull());
        // Every part fits: the window is at least as large as its layout asks.
        QVERIFY(acerca.width() >= acerca.centralWidget()->sizeHint().width());
        QVERIFY(acerca.height() >= acerca.centralWidget()->sizeHint().height());
        QVERIFY(acerca.width() >= 300 && acerca.height() >= 150);
        QTest::mouseClick(acerca.findChild<QWidget *>(QStringLiteral("BtnAceptar")), Qt::LeftButton);
        QVERIFY(!acerca.isVisible());
    }
};

QTEST_MAIN(tst_FormPrincipal)
#include "tst_FormPrincipal.moc"
