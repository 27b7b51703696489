/*
 * Checks that each listed window shows only texts taken from the English language source. Each
 * data row builds a window, shows it, opens the menus its grids offer, and then Textos_Visibles
 * collects every readable text with where it sits. A text with a letter that is not exactly a
 * translation from the source fails the row, and so does any developer message. initTestCase loads
 * the source into the global language table and a test data folder with a few rows, and it must
 * run before any row.
 */
#include "../grids/DiarioPrueba.h"
#include "app/FormAcercade.h"
#include "app/FormPrincipal.h"
#include "app/FormSplash.h"
#include "core/Carpetas.h"
#include "core/FicheroOpciones.h"
#include "data/TablaIdioma.h"
#include "grids/TFormBuscarTexto.h"
#include "grids/TVistaTabla.h"
#include "grids/VerticalGrid.h"
#include "grids/tInfocxGrid.h"
#include "modules/FormBdPpal.h"
#include "modules/FormFotos.h"
#include "modules/FormMiembros.h"
#include "modules/FormEditarAgenda.h"
#include "modules/FormEditarGrupo.h"
#include "modules/FormEditarPais.h"
#include "modules/FormListaAuxiliar.h"
#include "modules/ListasAuxiliares.h"
#include "services/FormAyuda.h"
#include "services/FormComun.h"
#include "settings/FormAvisoDatosInseguros.h"
#include "settings/FormOpciones.h"
#include "settings/FormPalabraAcceso.h"
#include "settings/FormPassword.h"
#include "tools/FmCalendario.h"
#include "widgets/Idioma.h"
#include "widgets/VariablesForma.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// The English language source, found from the test data folder. Its translations, and for Items
// rows each of their lines, are the only texts a window may show.
const char *const kFuente = KQ_TEST_DATA "/../../../app/idioma/KweQuillbook_eng.txt";

// One collected text. donde names its place, as "title", "menu <name>", "action <name>" or
// "<class> <object name>", and goes into the failure message.
struct TTexto {
    QString donde;
    QString texto;
};

// Adds the text of one action, and through its menu every entry below it. vistas keeps each action
// to one visit, because one action can sit in several bars and menus. A submenu that Es_Dato marks
// has no title added, but its entries are still walked.
void Texto_Accion(QAction *a, QList<TTexto> &textos, QSet<QAction *> &vistas)
{
    if (vistas.contains(a) || a->isSeparator() || !a->isVisible())
        return;
    // Marked before the recursion, so a menu that is reached again adds nothing twice.
    vistas.insert(a);
    if (QMenu *m = a->menu()) {
        if (!Es_Dato(a))
            textos.append({QStringLiteral("menu %1").arg(m->objectName()), m->title()});
        for (QAction *hija : m->actions())
            Texto_Accion(hija, textos, vistas);
    } else if (!Es_Dato(a) && !a->objectName().isEmpty()) {  // unnamed: Qt's own parts, in the locale's words
        textos.append({QStringLiteral("action %1").arg(a->objectName()), a->text()});
    }
}

// The texts a user can read in the window without hovering: its title, labels,
// buttons, tabs, group titles and every menu and tool bar entry it offers.
QList<TTexto> Textos_Visibles(QWidget *ventana)
{
    QList<TTexto> textos;
    QSet<QAction *> vistas;
    if (!Es_Dato(ventana))
        textos.append({QStringLiteral("title"), ventana->windowTitle()});
    // findChildren walks the whole tree, so nested widgets are read too. isVisibleTo judges
    // visibility against the window, not against the screen.
    for (QWidget *w : ventana->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(ventana) || Es_Dato(w))
            continue;
        const QString donde = QStringLiteral("%1 %2").arg(w->metaObject()->className(), w->objectName());
        // QToolButton is tested before QAbstractButton because it is one. Otherwise a tool button
        // would add its action's text a second time, beside the walk of its tool bar.
        if (auto *l = qobject_cast<QLabel *>(w))
            textos.append({donde, l->text()});
        else if (auto *t = qobject_cast<QToolButton *>(w); t && t->defaultAction())
            continue;  // its action is read with the tool bar
        else if (auto *b = qobject_cast<QAbstractButton *>(w))
            textos.append({donde, b->text()});
        else if (auto *g = qobject_cast<QGroupBox *>(w))
            textos.append({donde, g->title()});
        else if (auto *tb = qobject_cast<QTabBar *>(w)) {
            for (int i = 0; i < tb->count(); ++i) {
                // Hidden tabs are left out, so only the tabs the user can pick are checked.
                if (tb->isTabVisible(i))
                    textos.append({donde, tb->tabText(i)});
            }
        }
        // This is separate from the chain above, and the walk shares vistas with the menu pass
        // below.
        if (qobject_cast<QToolBar *>(w) || qobject_cast<QMenuBar *>(w)) {
            for (QAction *a : w->actions())
                Texto_Accion(a, textos, vistas);
        }
    }
    // Top-level menus only, with no parent or a parent that is not a menu. Submenus are reached
    // through their parent's actions. The grid menus are read here even though they have been
    // hidden, because Texto_Accion checks each action's visibility and not the menu's.
    for (QMenu *m : ventana->findChildren<QMenu *>()) {
        if (!m->parentWidget() || !qobject_cast<QMenu *>(m->parentWidget()))
            for (QAction *a : m->actions())
                Texto_Accion(a, textos, vistas);
    }
    return textos;
}

// Opens the menus that the grids build for their window, on a column for the
// table views, so every entry they can show is visible; then closes them.
void Abrir_Menus_Rejillas(QWidget *ventana)
{
    for (TVistaTabla *v : ventana->findChildren<TVistaTabla *>()) {
        // value(0) gives a default column when the view has none, so campo is then empty.
        const QString campo = v->Info()->estado.columnas.value(0).campo;
        emit v->Menu_Pedido(ParteVista::Cabecera, campo, QPoint());
    }
    for (TVerticalGrid *g : ventana->findChildren<TVerticalGrid *>())
        emit g->customContextMenuRequested(QPoint(1, 1));
    // Every menu is hidden again, so no popup stays open into the next row.
    for (QMenu *m : ventana->findChildren<QMenu *>())
        m->hide();
}

bool Tiene_Letras(const QString &texto)
{
    // Texts with no letter, such as empty ones, digits or punctuation, are not checked.
    return std::any_of(texto.cbegin(), texto.cend(), [](QChar c) { return c.isLetter(); });
}

}  // namespace

using TCrear = std::function<QWidget *()>;
// Needed so that QTest::addColumn<TCrear> can store the factories in the data table.
Q_DECLARE_METATYPE(TCrear)

// Every window the program shows is translated from the language table: a
// visible text that is neither a translation of the table nor data fails.
class tst_TextosVentanas : public QObject {
    Q_OBJECT

    QSet<QString> traducciones_;
    // Developer messages caught during one row. Each row must end with this list empty.
    QStringList mensajes_;
    // Kept alive from initTestCase to cleanupTestCase.
    std::unique_ptr<TFormComun> comun_;
    // The look-up lists and their editors show a fresh data folder.
    inline static std::unique_ptr<TDiarioPrueba> datos_;

private slots:
    void initTestCase()
    {
        QString error;
        // A failed read ends the whole test with the reader's error text.
        const auto filas = TTablaIdioma::Leer_Fuente(QDir::cleanPath(QString::fromUtf8(kFuente)), &error);
        QVERIFY2(filas, qPrintable(error));
        for (const auto &f : *filas) {
            // Rows with no translation add nothing to the allowed set.
            if (!f.sTraduccion)
                continue;
            traducciones_.insert(*f.sTraduccion);
            // The whole Items text is allowed as well as each of its lines.
            if (f.sCampo == QLatin1String("Items"))  // one text per tab, radio button or list entry
                for (const QString &linea : f.sTraduccion->split(u'\n'))
                    traducciones_.insert(linea);
        }
        // Windows translate through this global table, so they and the check use the same rows.
        TTablaIdioma::Global().Abrir_Filas(*filas);
        // Routes developer messages into mensajes_ rather than letting them pass unseen.
        TVariablesForma::Global().Mensaje_Desarrollador = [this](const QString &t) { mensajes_ << t; };
        TVariablesForma::Global().FicheroPosiciones.clear();
        QVERIFY(Fijar_Carpeta_Base(QCoreApplication::applicationDirPath()));
        Opciones_Programa().Opciones_Defecto();
        Opciones_Programa().Registro().VentanaIni = 4;
        comun_ = std::make_unique<TFormComun>();
        // datos_ is static so that the captureless factory lambdas and the Dataset_De_Funcion hook
        // can reach it.
        datos_ = std::make_unique<TDiarioPrueba>();
        // Rows in the grids, so the modules build their grid menus.
        Sesion &s = datos_->dm->SesionBds();
        s.Ejecutar(QStringLiteral("insert into BdMiembros (sNombre, fPrueba) values ('Ana', 0)"));
        datos_->Anotar(QStringLiteral("Walk"));
        // The pFuncion values 14 and 15 are the numbers that the group and contact editor rows
        // pass to Dataset_Funcion.
        s.Ejecutar(QStringLiteral("insert into BdGrupos (pFuncion, sNombre) values (14, 'Trip')"));
        s.Ejecutar(QStringLiteral("insert into BdAgenda (pFuncion, sNombre) values (15, 'Shop')"));
        // Modules find their datasets through this hook, which reads the test data folder.
        tFormMdi::Dataset_De_Funcion() = [](TFuncion f) { return datos_->dm->Dataset_Funcion(int(f)); };
    }

    void cleanupTestCase()
    {
        // The hook is cleared before datos_ is destroyed, so it never refers to freed data.
        tFormMdi::Dataset_De_Funcion() = nullptr;
        comun_.reset();
        datos_.reset();
    }

    void ventanaTraducida_data()
    {
        QTest::addColumn<TCrear>("crear");
        QTest::newRow("main window with the diary") << TCrear([] {
            TFormPrincipal::TModulos modulos;
            modulos[1] = [](QWidget *padre) -> tFormMdi * { return new TFormBdPpal(padre, datos_->dm.get()); };
            auto *p = new TFormPrincipal(nullptr, modulos);
            // The main window is shown before the module opens, as in the other main window rows.
            p->show();
            p->Abrir_Modulo(1);
            return p;
        });
        // The record modules on the page with the labelled fields.
        const auto modulo = [](int pagina, TFormPrincipal::TCrearModulo crear) {
            return TCrear([pagina, crear] {
                TFormPrincipal::TModulos modulos;
                modulos[pagina] = crear;
                auto *p = new TFormPrincipal(nullptr, modulos);
                p->show();
                p->Abrir_Modulo(pagina);
                // Lets the opened module finish building before its info page is chosen.
                QCoreApplication::processEvents();
                // Every filter module in the window is switched to its info page.
                for (auto *m : p->findChildren<TFormModuloFiltros *>())
                    m->Panel_Info()->Elegir_Pagina(TPanelInfoBdPpal::tsInfo);
                return p;
            });
        };
        QTest::newRow("main window with the members") << modulo(0, [](QWidget *padre) -> tFormMdi * {
            return new TFormMiembros(padre, datos_->dm.get());
        });
        QTest::newRow("main window with the photos") << modulo(2, [](QWidget *padre) -> tFormMdi * {
            return new TFormFotos(padre, datos_->dm.get());
        });
        QTest::newRow("splash") << TCrear([] { return new TFormSplash(QStringLiteral("KweQuillbook")); });
        QTest::newRow("about box") << TCrear([] { return new TFormAcercade; });
        QTest::newRow("date picker") << TCrear([] { return new TFmCalendario; });
        QTest::newRow("text search") << TCrear([] { return new TFormBuscarTexto; });
        // Crear_Lista_Auxiliar returns a unique_ptr. release hands the window over to the
        // unique_ptr in ventanaTraducida.
        QTest::newRow("event groups") << TCrear([] { return Crear_Lista_Auxiliar(nullptr, TFuncion::Grupos).release(); });
        QTest::newRow("contacts") << TCrear([] { return Crear_Lista_Auxiliar(nullptr, TFuncion::Agenda).release(); });
        QTest::newRow("group editor") << TCrear([] {
            return new TFormEditarGrupo(nullptr, datos_->dm->Dataset_Funcion(14), TFuncion::Grupos);
        });
        QTest::newRow("country editor") << TCrear([] { return new TFormEditarPais(nullptr, datos_->dm->TblPaises); });
        QTest::newRow("contact editor") << TCrear([] {
            return new TFormEditarAgenda(nullptr, datos_->dm->Dataset_Funcion(15));
        });
        QTest::newRow("program options") << TCrear([] {
            return new TFormOpciones(Opciones_Programa(), {QStringLiteral("Default")}, {});
        });
        QTest::newRow("password prompt") << TCrear([] {
            return new TFormPassword(QStringLiteral("Access to program options"), {}, {}, 2);
        });
        QTest::newRow("new access password") << TCrear([] { return new TFormPalabraAcceso; });
        QTest::newRow("unprotected data warning") << TCrear([] { return new TFormAvisoDatosInseguros; });
        QTest::newRow("help viewer") << TCrear([] {
            auto *a = new TFormAyuda;
            a->Mostrar_Tema(210);
            return a;
        });
    }
    void ventanaTraducida()
    {
        QFETCH(TCrear, crear);
        // Cleared for each row, so a message is charged to the window that caused it.
        mensajes_.clear();
        // Owning the window deletes it, with its children, when the row ends.
        std::unique_ptr<QWidget> ventana(crear());
        ventana->show();
        // Texts are collected only once the window is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(ventana.get()));
        // Opened first, so the grid menu entries are among the texts that are checked.
        Abrir_Menus_Rejillas(ventana.get());
        QStringList sinFila;
        for (const TTexto &t : Textos_Visibles(ventana.get())) {
            // The match is exact. A translation with other spacing or punctuation still fails.
            if (Tiene_Letras(t.texto) && !traducciones_.contains(t.texto))
                sinFila << QStringLiteral("%1: \"%2\"").arg(t.donde, t.texto);
        }
        // Each failing text appears on its own line as "where: text".
        QVERIFY2(sinFila.isEmpty(), qPrintable(sinFila.join(QStringLiteral("\n"))));
        QCOMPARE(mensajes_, QStringList());
    }
};

QTEST_MAIN(tst_TextosVentanas)
#include "tst_TextosVentanas.moc"
