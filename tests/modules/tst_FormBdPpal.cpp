#include "DiarioVentanaPrueba.h"
#include "core/FicheroOpciones.h"
#include "engine/Campo.h"
#include "engine/ModeloDataset.h"
#include "modules/FormBdPpal.h"
#include "modules/FormEditarBdPpal.h"
#include "services/FormComun.h"
#include "widgets/Comandos.h"
#include "widgets/VariablesForma.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

#include <functional>

// The diary window and its entry editor on a fresh data folder, driven as a
// user drives them; every step checks the tables afterwards.
class tst_FormBdPpal : public QObject {
    Q_OBJECT

    std::unique_ptr<TDiarioVentanaPrueba> f;
    bool editorVisto = false;

    Sesion &S() { return f->S(); }
    QVariantList Fila(const QString &sql, const QVariantList &p = {}) { return S().Ejecutar(sql, p).filas.value(0); }
    int Contar(const QString &sql, const QVariantList &p = {}) { return Fila(sql, p).value(0).toInt(); }
    qint64 Entrada(const QString &nombre, qint64 miembro, const QString &fecha = QStringLiteral("2024-03-01 10:20:30"))
    {
        return S().Ejecutar("insert into BdPpal (Fecha, pMiembro, sNombre, fPrueba) values (?, ?, ?, 0)", {fecha, miembro, nombre})
            .ultimoId;
    }
    void Miembro(qint64 id, const QString &nombre)
    {
        S().Ejecutar("insert into BdMiembros (Id, sNombre, fPrueba) values (?, ?, 0)", {id, nombre});
    }

    void Abrir_Diario() { f->Abrir_Modulo(); }
    template <typename T>
    T *Parte(QWidget *w, const char *nombre)
    {
        auto *p = w->findChild<T *>(QLatin1String(nombre));
        if (!p)
            qFatal("missing part %s", nombre);
        return p;
    }
    // Runs `paso` on the editor once it shows (the editor runs modally).
    void Al_Abrir_Editor(std::function<void(TFormEditarBdPpal *)> paso)
    {
        editorVisto = false;
        auto *t = new QTimer(this);
        t->setInterval(10);
        connect(t, &QTimer::timeout, this, [this, t, paso] {
            TFormEditarBdPpal *e = f->modulo->Editor();
            if (!e || !e->isVisible())
                return;
            t->stop();
            t->deleteLater();
            editorVisto = true;
            paso(e);
            // A step that failed half-way must not leave the modal loop running.
            if (e->isVisible())
                e->hide();
        });
        t->start();
    }
    void Comando(int p1)
    {
        f->modulo->findChild<QTableView *>(QStringLiteral("cxGrid"))->setFocus();
        f->modulo->Atender_Comando(cmdRegistro, p1, 0);
    }
    int Filas_Grid()
    {
        auto *modelo = f->modulo->findChild<QTableView *>(QStringLiteral("cxGrid"))->model();
        while (modelo->canFetchMore({}))
            modelo->fetchMore({});
        return modelo->rowCount();
    }
    void Elegir(const char *combo, const QString &texto)
    {
        auto *c = Parte<QComboBox>(f->modulo.get(), combo);
        c->setCurrentIndex(c->findText(texto));
        QVERIFY(c->currentIndex() >= 0);
        emit c->activated(c->currentIndex());
    }

private slots:
    void init()
    {
        f = std::make_unique<TDiarioVentanaPrueba>();
        auto &o = Opciones_Programa().Registro();
        o.ConfirmarBorrar = true;
        o.VerRegBorrar = false;
        o.ParamVentanas = true;
        o.GuardarPathImgDiario = false;
        o.ParamDiario.Poner_Cero();
    }
    void cleanup()
    {
        f.reset();
    }

    void anadirParaElMiembroFiltrado()
    {
        Miembro(1, "Ana");
        Miembro(2, "Bruno");
        Abrir_Diario();
        Elegir("luMiembro", "Bruno");
        QAction *crear = f->comun.Accion(QStringLiteral("AccCrear"));
        QVERIFY(crear->isEnabled());
        Al_Abrir_Editor([this](TFormEditarBdPpal *e) {
            QCOMPARE(e->windowTitle(), QStringLiteral("Add diary"));
            QCOMPARE(Parte<QComboBox>(e, "luMiembro")->currentText(), QStringLiteral("Bruno"));
            auto *aceptar = Parte<QPushButton>(e, "BtnAceptar");
            QVERIFY(!aceptar->isEnabled());
            Parte<QLineEdit>(e, "edNombre")->setText(QStringLiteral("Dentist"));
            Parte<QLineEdit>(e, "edMoneda")->setText(QStringLiteral("12.5"));
            Parte<QLineEdit>(e, "edHora")->setText(QStringLiteral("09:15:00"));
            QVERIFY(aceptar->isEnabled());
            aceptar->click();
        });
        crear->trigger();
        QTRY_VERIFY(editorVisto);
        QTRY_VERIFY(!f->modulo->Editor()->isVisible());
        const auto fila = Fila("select pMiembro, sNombre, Fecha, Moneda, sCreadoPor from BdPpal");
        QCOMPARE(fila.value(0).toInt(), 2);
        QCOMPARE(fila.value(1).toString(), QStringLiteral("Dentist"));
        QCOMPARE(fila.value(2).toDateTime(), QDateTime(QDate::currentDate(), QTime(9, 15)));
        QCOMPARE(fila.value(3).toDouble(), 12.5);
        QCOMPARE(fila.value(4).toString(), QStringLiteral("prueba"));
        QCOMPARE(Filas_Grid(), 1);
        QCOMPARE(Parte<QLabel>(f->modulo.get(), "LblSumaMoneda")->text().isEmpty(), false);
    }

    void sinMiembroNoSeAcepta()
    {
        Miembro(1, "Ana");
        Miembro(2, "Bruno");
        Abrir_Diario();
        Al_Abrir_Editor([this](TFormEditarBdPpal *e) {
            QCOMPARE(Parte<QComboBox>(e, "luMiembro")->currentIndex(), -1); // two members: none preset
            Parte<QLineEdit>(e, "edNombre")->setText(QStringLiteral("No member"));
            QVERIFY(!Parte<QPushButton>(e, "BtnAceptar")->isEnabled());
            f->avisos.respuestas = {true};
            Parte<QPushButton>(e, "BtnCancelar")->click();
        });
        Comando(0);
        QTRY_VERIFY(editorVisto);
        QCOMPARE(f->avisos.preguntas, QStringList{"Do you want to CANCEL the modifications made to this record?"});
        QCOMPARE(Contar("select count(*) from BdPpal"), 0);
    }

    void editarConservaLaHoraYPreguntaAlCancelar()
    {
        Miembro(1, "Ana");
        const qint64 id = Entrada("Lunch", 1);
        Abrir_Diario();
        Al_Abrir_Editor([this](TFormEditarBdPpal *e) {
            QCOMPARE(e->windowTitle(), QStringLiteral("Edit diary"));
            QCOMPARE(Parte<QLineEdit>(e, "edHora")->text(), QStringLiteral("10:20:30"));
            QCOMPARE(Parte<QComboBox>(e, "luMiembro")->currentText(), QStringLiteral("Ana"));
            Parte<QLineEdit>(e, "edNombre")->setText(QStringLiteral("Changed"));
            Parte<QPushButton>(e, "BtnCancelar")->click(); // No: the window stays
            QVERIFY(e->isVisible());
            f->avisos.respuestas = {true};
            Parte<QPushButton>(e, "BtnCancelar")->click();
        });
        Comando(1);
        QTRY_VERIFY(editorVisto);
        QCOMPARE(f->avisos.preguntas.size(), 2);
        QCOMPARE(Fila("select sNombre from BdPpal where Id = ?", {id}).value(0).toString(), QStringLiteral("Lunch"));

        // Saving writes the date with the time typed, seconds included.
        Al_Abrir_Editor([this](TFormEditarBdPpal *e) {
            Parte<QLineEdit>(e, "edFecha")->setText(QStringLiteral("02/01/2023"));
            Parte<QLineEdit>(e, "edHora")->setText(QStringLiteral("25:00:00"));
            Parte<QPushButton>(e, "BtnAceptar")->click();
            QCOMPARE(f->avisos.avisos.value(0), QStringLiteral("This field can not be empty"));
            QVERIFY(e->isVisible());
            QCOMPARE(e->focusWidget(), Parte<QLineEdit>(e, "edHora"));
            Parte<QLineEdit>(e, "edHora")->setText(QStringLiteral("08:15:45"));
            Parte<QPushButton>(e, "BtnAceptar")->click();
        });
        Comando(1);
        QTRY_VERIFY(editorVisto);
        QCOMPARE(Fila("select Fecha from BdPpal where Id = ?", {id}).value(0).toDateTime(),
                 QDateTime(QDate(2023, 1, 2), QTime(8, 15, 45)));
    }

    void copiarConAdjuntos()
    {
        Miembro(1, "Ana");
        const qint64 id = Entrada("Budget", 1);
        S().Ejecutar("insert into BdBlobs (TipoBlob, pFuncion, pRegistro, Blob, fPrueba) values (2, 2, ?, 'xls', 0)", {id});
        Abrir_Diario();
        Al_Abrir_Editor([this](TFormEditarBdPpal *e) {
            QCOMPARE(e->windowTitle(), QStringLiteral("Copy diary"));
            QCOMPARE(Parte<QLineEdit>(e, "edNombre")->text(), QStringLiteral("Budget"));
            Parte<QLineEdit>(e, "edNombre")->setText(QStringLiteral("Budget 2"));
            Parte<QPushButton>(e, "BtnAceptar")->click();
        });
        Comando(2);
        QTRY_VERIFY(editorVisto);
        const qint64 copia = Fila("select Id from BdPpal where sNombre = 'Budget 2'").value(0).toLongLong();
        QVERIFY(copia > id);
        QCOMPARE(Fila("select pMiembro from BdPpal where Id = ?", {copia}).value(0).toInt(), 1);
        QCOMPARE(Contar("select count(*) from BdBlobs where pFuncion = 2 and pRegistro = ? and TipoBlob = 2", {copia}), 1);
        QCOMPARE(Contar("select count(*) from BdBlobs where pRegistro = ?", {id}), 1);
        QCOMPARE(Filas_Grid(), 2);
    }

    void borrarConAdjuntos()
    {
        Miembro(1, "Ana");
        const qint64 id = Entrada("Old", 1);
        const qint64 otra = Entrada("Kept", 1, QStringLiteral("2023-01-01 00:00:00"));
        for (qint64 r : {id, otra})
            S().Ejecutar("insert into BdBlobs (TipoBlob, pFuncion, pRegistro, Blob, fPrueba) values (2, 2, ?, 'xls', 0)", {r});
        Abrir_Diario(); // on the newest entry, "Old"
        f->avisos.respuestas = {false};
        Comando(3);
        QCOMPARE(f->avisos.preguntas.value(0), QStringLiteral("Do you want to DELETE this record?\r\r\"Old\""));
        QCOMPARE(Contar("select count(*) from BdPpal"), 2);
        f->avisos.respuestas = {true};
        Comando(3);
        QCOMPARE(Contar("select count(*) from BdPpal where Id = ?", {id}), 0);
        QCOMPARE(Contar("select count(*) from BdBlobs where pRegistro = ?", {id}), 0);
        QCOMPARE(Contar("select count(*) from BdBlobs where pRegistro = ?", {otra}), 1);
        QCOMPARE(Filas_Grid(), 1);
    }

    void verSinRegistros()
    {
        Abrir_Diario();
        QVERIFY(!f->comun.Accion(QStringLiteral("AccEditar"))->isEnabled());
        QVERIFY(f->comun.Accion(QStringLiteral("AccCrear"))->isEnabled());
        f->modulo->Abrir_Editor(0, false);
        QCOMPARE(f->avisos.avisos, QStringList{"The database has not available records"});
    }

    void verNavegaConTeclas()
    {
        Miembro(1, "Ana");
        Entrada("First", 1, "2024-01-01 10:00:00");
        Entrada("Second", 1, "2024-01-02 10:00:00");
        Abrir_Diario();
        Al_Abrir_Editor([this](TFormEditarBdPpal *e) {
            QCOMPARE(e->windowTitle(), QStringLiteral("View diary"));
            auto *nombre = Parte<QLineEdit>(e, "edNombre");
            QVERIFY(nombre->isReadOnly());
            QCOMPARE(nombre->text(), QStringLiteral("Second"));
            QTest::keyClick(e, Qt::Key_PageUp);
            QCOMPARE(nombre->text(), QStringLiteral("First"));
            QTest::keyClick(e, Qt::Key_End, Qt::ControlModifier);
            QCOMPARE(nombre->text(), QStringLiteral("Second"));
            Parte<QPushButton>(e, "BtnCancelar")->click();
        });
        Parte<QAction>(f->modulo.get(), "AccVer")->trigger();
        QTRY_VERIFY(editorVisto);
        QVERIFY(f->avisos.preguntas.isEmpty());
    }

    void filtros()
    {
        Miembro(1, "Ana");
        Miembro(2, "Bruno");
        Entrada("Visit O'Brien%_ office", 1, "2015-05-01 09:00:00");
        Entrada("Visit OBrienX", 1, "2016-05-01 09:00:00");
        Entrada("Party", 2, "2015-06-01 09:00:00");
        Abrir_Diario();
        QCOMPARE(Filas_Grid(), 3);
        Elegir("luMiembro", "Ana");
        QCOMPARE(Filas_Grid(), 2);
        QCOMPARE(f->diario.dm->filtroPpal, QStringLiteral("(pMiembro = 1)"));
        Elegir("cbFiltroAnio", "2015 ");
        QCOMPARE(Filas_Grid(), 1);
        Parte<QToolButton>(f->modulo.get(), "BtnSupFiltroAnio")->click();
        QCOMPARE(Filas_Grid(), 2);
        Parte<QLineEdit>(f->modulo.get(), "edFiltroCampo")->setText(QStringLiteral("o'brien%_"));
        QTRY_COMPARE(Filas_Grid(), 1);
        QCOMPARE(f->diario.dm->QryPpal->Campo_Por_Nombre("sNombre")->Texto(), QStringLiteral("Visit O'Brien%_ office"));
        QVERIFY(Parte<QAction>(f->modulo.get(), "AccSupFiltrosCategorias")->isEnabled());
        Parte<QAction>(f->modulo.get(), "AccSupFiltrosCategorias")->trigger();
        QCOMPARE(Filas_Grid(), 3);
        QVERIFY(f->diario.dm->filtroPpal.isEmpty());
        QCOMPARE(Contar("select count(*) from BdPpal"), 3);
    }

    void cancelarElUltimoFiltroConMuchosRegistros()
    {
        f->diario.Anotar_Muchas(2000);
        QStringList preguntas;
        bool respuesta = false;
        TVariablesForma::Global().Preguntar_No = [&](const QString &texto) {
            preguntas << texto;
            return respuesta;
        };
        Abrir_Diario();
        Elegir("cbFiltroAnio", "2020 ");
        const int filtradas = Filas_Grid();
        Parte<QToolButton>(f->modulo.get(), "BtnSupFiltroAnio")->click();
        QCOMPARE(preguntas.size(), 1);
        QVERIFY(preguntas[0].startsWith(QLatin1String("The database contains 2000 records.")));
        QCOMPARE(Parte<QComboBox>(f->modulo.get(), "cbFiltroAnio")->currentText(), QStringLiteral("2020 "));
        QCOMPARE(Filas_Grid(), filtradas);
        respuesta = true;
        Parte<QAction>(f->modulo.get(), "AccSupFiltrosCategorias")->trigger();
        QCOMPARE(preguntas.size(), 2); // once for all the filters
        QCOMPARE(Filas_Grid(), 2000);
        TVariablesForma::Global().Preguntar_No = nullptr;
    }

    void parametrosRecordados()
    {
        Miembro(1, "Ana");
        Miembro(2, "Bruno");
        Entrada("A", 1, "2015-05-01 09:00:00");
        Entrada("B", 2, "2015-06-01 09:00:00");
        Abrir_Diario();
        Elegir("luMiembro", "Bruno");
        Elegir("cbFiltroAnio", "2015 ");
        f->modulo->close();
        f->modulo.reset();
        Abrir_Diario();
        QCOMPARE(Parte<QComboBox>(f->modulo.get(), "luMiembro")->currentText(), QStringLiteral("Bruno"));
        QCOMPARE(Filas_Grid(), 1);
        f->modulo->close();
        f->modulo.reset();
        Opciones_Programa().Registro().ParamVentanas = false;
        Abrir_Diario();
        QCOMPARE(Parte<QComboBox>(f->modulo.get(), "luMiembro")->currentIndex(), -1);
        QCOMPARE(Filas_Grid(), 2);
    }
};

QTEST_MAIN(tst_FormBdPpal)
#include "tst_FormBdPpal.moc"
