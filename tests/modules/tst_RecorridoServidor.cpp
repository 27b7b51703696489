#include "RecorridoUsuario.h"
#include "core/EstadoPrograma.h"
#include "data/EstructuraBd.h"
#include "data/ReglasEditarBdPpal.h"
#include "grids/ModeloVista.h"
#include "grids/TVistaTabla.h"
#include "tests/engine/ServidorPrueba.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTreeView>
#include <QtTest>

#include <array>

// The user journey's steps on the server, with a second user's program open
// on the same records. Ana's program makes every change of its clock's one
// second, so each change stamp she writes must still differ from the last.
// After each step the tables are checked with SQL, and Eva's windows,
// refreshed by polling the change stamps, show the tables' rows and keep
// their current record. A record Ana's editor holds is locked to Eva; one
// Ana changed after Eva read it gives Eva 8708 and the fresh values, and
// neither user's change is lost; an entry Eva is editing keeps Ana's member
// delete from taking it.
class tst_RecorridoServidor : public QObject {
    Q_OBJECT

    ServidorPrueba servidor;
    TRecorridoUsuario r;
    std::unique_ptr<TFormModuloDatos> eva;
    std::unique_ptr<TReglasEditarBdPpal> editorEva; // Eva's entry editor, without its window
    std::unique_ptr<TFormMiembros> miembrosEva;
    std::unique_ptr<TFormBdPpal> diarioEva;
    const QDateTime segundo = QDateTime(QDate::currentDate(), QTime(12, 0));

    TFormModuloDatos &Ana() { return *r.f->diario.dm; }
    std::unique_ptr<TFormModuloDatos> Programa(const QString &usuario)
    {
        const auto v = servidor.Valores();
        auto p = std::make_unique<TFormModuloDatos>(QString(), true);
        p->Abrir_Servidor(v["host"], v["port"].toInt(), v["user"], v["password"], servidor.Base());
        p->usuarioRed = usuario;
        return p;
    }
    // The server database as the administration program leaves it, and Ana's program on it.
    std::unique_ptr<TFormModuloDatos> Programa_Ana()
    {
        auto a = Programa(QStringLiteral("ana"));
        Sesion &s = a->SesionBds();
        for (const auto &def : Tablas_Bd())
            s.Crear_Tabla(def);
        s.Ejecutar("insert into BdRedConfig (sVersionAdmin, sVersionMinPrograma, NumSegRefresco) values ('1.00', '1.00', 1)");
        s.Ejecutar("insert into BdRedUsuarios (sUsuario, fAdmin) values ('ana', ?)", {true});
        s.Ejecutar("insert into BdRedUsuarios (sUsuario, fCrear, fModificar, fEliminar) values ('eva', ?, ?, ?)",
                   {true, true, true});
        a->Ahora = [this] { return segundo; };
        return a;
    }
    // Eva's members and diary windows, shown as her program shows them.
    void Abrir_Eva()
    {
        eva = Programa(QStringLiteral("eva"));
        QVERIFY(eva->Abrir_Bases_Datos_Permanentes(false));
        // Every 8708 Eva meets is within seconds of the last, so she is asked before the retry.
        eva->Errores() = TErroresRegistro([this] { return segundo; });
        editorEva = std::make_unique<TReglasEditarBdPpal>(*eva);
        auto datasetsAna = std::exchange(tFormMdi::Dataset_De_Funcion(),
                                         [this](TFuncion fn) { return eva->Dataset_Funcion(int(fn)); });
        miembrosEva = std::make_unique<TFormMiembros>(nullptr, eva.get());
        diarioEva = std::make_unique<TFormBdPpal>(nullptr, eva.get());
        tFormMdi::Dataset_De_Funcion() = std::move(datasetsAna);
        for (tFormMdi *v : Ventanas_Eva()) {
            v->resize(800, 500);
            v->show();
            QVERIFY(QTest::qWaitForWindowExposed(v));
        }
        tFormMdi::Poner_Activo(r.Miembros());
    }
    std::array<tFormMdi *, 2> Ventanas_Eva() const { return {miembrosEva.get(), diarioEva.get()}; }
    bool Es_De_Eva(const QWidget *ventana) const
    {
        return ventana && (ventana == miembrosEva.get() || ventana == diarioEva.get());
    }

    QStringList Sql(const QString &sql)
    {
        QStringList r;
        for (const auto &fila : Ana().SesionBds().Ejecutar(sql).filas)
            r << fila.value(0).toString();
        return r;
    }
    // The names a window's grid shows, sorted, and the one of its current row.
    static QStringList Nombres(TVistaTabla *vista)
    {
        ModeloVista *m = vista->Modelo();
        while (m->canFetchMore({}))
            m->fetchMore({});
        QStringList r;
        for (int i = 0; i < m->rowCount(); ++i)
            r << m->index(i, vista->Seccion_Campo("sNombre")).data().toString();
        r.sort();
        return r;
    }
    static QString Actual(TVistaTabla *vista)
    {
        return vista->Modelo()->index(vista->Arbol()->currentIndex().row(), vista->Seccion_Campo("sNombre")).data().toString();
    }
    static void Ir_A(TVistaTabla *vista, const QString &nombre)
    {
        ModeloVista *m = vista->Modelo();
        const int columna = vista->Seccion_Campo("sNombre");
        for (int i = 0; i < m->rowCount(); ++i)
            if (m->index(i, columna).data().toString() == nombre)
                vista->Arbol()->setCurrentIndex(m->index(i, columna));
    }
    // Eva's windows poll the stamps: they show what the tables hold and stay
    // on Bruno and his entry, wherever these rows moved.
    void Ver_Como_Eva()
    {
        for (tFormMdi *v : Ventanas_Eva()) {
            v->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(v));
            v->Sondear_Cambios();
        }
        QCOMPARE(Nombres(miembrosEva->Vista()), Sql("select sNombre from BdMiembros order by sNombre"));
        QCOMPARE(Actual(miembrosEva->Vista()), QStringLiteral("Bruno"));
        QCOMPARE(eva->QryMiembros->Campo_Por_Nombre("sNombre")->Texto(), QStringLiteral("Bruno"));
        QCOMPARE(Nombres(diarioEva->Vista()), Sql("select sNombre from BdPpal order by sNombre"));
        QCOMPARE(Actual(diarioEva->Vista()), QStringLiteral("Piano concert tickets"));
        QCOMPARE(eva->QryPpal->Campo_Por_Nombre("sNombre")->Texto(), QStringLiteral("Piano concert tickets"));
        r.Activar(tFormMdi::Activo()); // back to Ana's program
    }
    // Eva's entry editor reads the entry `id`, as it does when it opens.
    Dataset &Leer_Como_Eva(qint64 id)
    {
        editorEva->Preparar_Gemelo(TReglasEditarBdPpal::mEditar);
        Dataset &vivo = *eva->QryPpalVivo;
        vivo.Abrir();
        if (!vivo.Localizar("Id", id))
            qWarning("entry %s not found", qPrintable(QString::number(id)));
        return vivo;
    }

private slots:
    void initTestCase()
    {
        if (!servidor.Disponible())
            QSKIP("No PostgreSQL cluster for the tests (KQ_PG_CONNINFO_FILE)");
        TEstadoPrograma &estado = Estado_Programa();
        estado.fMultiusuario = estado.fConectado = true;
        estado.sUsuarioRed = QStringLiteral("ana");
        // Each window polls for its own program; the test polls itself, when it checks.
        tFormMdi::Cambio_Red() = [this](TFuncion fn) {
            return (Es_De_Eva(QApplication::activeWindow()) ? *eva : Ana()).Cambio_Red_Pendiente(int(fn));
        };
        tFormMdi::Segundos_Refresco() = [] { return 3600; };
        tFormMdi::Derechos_Usuario() = [this](const tFormMdi &m) {
            TFormModuloDatos &dm = Es_De_Eva(&m) ? *eva : Ana();
            return dm.Derechos_Dataset(dm.usuarioRed, m.Dataset_Modulo());
        };
        r.Preparar([this] { return Programa_Ana(); }, QStringLiteral("ana"));
        Abrir_Eva();
    }
    void cleanupTestCase()
    {
        diarioEva.reset();
        miembrosEva.reset();
        editorEva.reset();
        eva.reset();
        r.Terminar();
        tFormMdi::Cambio_Red() = nullptr;
        tFormMdi::Segundos_Refresco() = nullptr;
        tFormMdi::Derechos_Usuario() = nullptr;
        Estado_Programa() = TEstadoPrograma();
    }
    void cleanup()
    {
        if (r.f)
            r.Sin_Avisos();
    }

    void miembroConImagen()
    {
        r.Miembro_Con_Imagen();
        QCOMPARE(Nombres(miembrosEva->Vista()), QStringList{"Bruno"}); // not polled yet
        Ver_Como_Eva();
    }
    void tresEntradas()
    {
        r.Tres_Entradas();
        Ver_Como_Eva();
    }
    void filtros() { r.Filtros(); }
    void copiarConAdjuntos()
    {
        r.Copiar_Con_Adjuntos();
        Ver_Como_Eva();
    }

    // While Ana's editor holds the entry, Eva's edit waits out the retries and
    // is told it is locked; once Ana cancels, Eva gets it at once.
    void editarYCancelar()
    {
        QStringList preguntas;
        qint64 espera = 0;
        r.Con_Registro_Abierto = [&](qint64 id) {
            auto &avisos = r.f->avisos;
            const auto respuestasAna = std::exchange(avisos.respuestas, {false});
            const auto preguntasAna = std::exchange(avisos.preguntas, {});
            Dataset &vivo = Leer_Como_Eva(id);
            QElapsedTimer reloj;
            reloj.start();
            if (vivo.Editar())
                vivo.Cancelar();
            espera = reloj.elapsed();
            vivo.Cerrar();
            preguntas = std::exchange(avisos.preguntas, preguntasAna);
            avisos.respuestas = respuestasAna;
        };
        r.Editar_Y_Cancelar();
        r.Con_Registro_Abierto = nullptr;
        QCOMPARE(preguntas, QStringList{"The record you are trying to modify is locked by another user."
                                        "\r\rDo you want to retry the operation?"});
        QVERIFY2(espera >= 1400, qPrintable(QString::number(espera)));
        Dataset &vivo = Leer_Como_Eva(r.piano);
        QVERIFY(vivo.Editar());
        vivo.Cancelar();
        vivo.Cerrar();
        QCOMPARE(r.f->avisos.preguntas.size(), 2); // only Ana's cancel questions
        Ver_Como_Eva();
    }

    void borrarUna()
    {
        r.Borrar_Una();
        Ver_Como_Eva();
    }

    // Eva has the piano lesson read when Ana gives it an event: Eva's edit
    // meets 8708, re-reads, and saves her notes on Ana's values.
    void eventoNuevoDesdeElEditor()
    {
        Leer_Como_Eva(r.piano);
        r.Evento_Nuevo_Desde_El_Editor();
        Dataset &vivo = *eva->QryPpalVivo;
        auto &avisos = r.f->avisos;
        avisos.preguntas.clear();
        avisos.respuestas = {true};
        QVERIFY(vivo.Editar());
        QCOMPARE(avisos.preguntas, QStringList{"The record has been modified or deleted by other user."
                                               "\r\rDo you want to retry the operation?"});
        QCOMPARE(vivo.Campo_Por_Nombre("pGrupo")->Valor(), r.Musica());
        vivo.Campo_Por_Nombre("mNotas")->Poner("Bring the sheet music");
        QVERIFY(editorEva->Grabar(-1));
        vivo.Cerrar();
        const auto fila = r.f->Fila("select pGrupo, mNotas, sNombre, sModificadoPor from BdPpal where Id = ?", {r.piano});
        QCOMPARE(fila.value(0), r.Musica());
        QCOMPARE(fila.value(1).toString(), QStringLiteral("Bring the sheet music"));
        QCOMPARE(fila.value(2).toString(), QStringLiteral("Piano lesson"));
        QCOMPARE(fila.value(3).toString(), QStringLiteral("eva"));
        // Her diary went to the entry she saved; she clicks back on Bruno's.
        Ir_A(diarioEva->Vista(), QStringLiteral("Piano concert tickets"));
        Ver_Como_Eva();
    }

    void buscarYLocalizar() { r.Buscar_Y_Localizar(); }

    // While Eva edits one of Ana's entries, deleting Ana with her entries
    // fails whole and says why; once Eva is done, it goes through.
    void borrarMiembro()
    {
        Dataset &vivo = Leer_Como_Eva(r.dentista);
        QVERIFY(vivo.Editar());
        auto &avisos = r.f->avisos;
        avisos.respuestas = {true, true};
        r.Activar(r.Miembros());
        r.Accion("AccEliminar")->trigger();
        QTRY_COMPARE(avisos.avisos.size(), 1);
        QCOMPARE(avisos.avisos.takeFirst(), QStringLiteral("The following error occurred deleting a member:\r\r"
                                                           "Record locked by another user (table BdPpal)\r\r"
                                                           "This record is being modified by another user"));
        QCOMPARE(r.Contar("select count(*) from BdMiembros"), 2);
        QCOMPARE(r.Contar("select count(*) from BdPpal where pMiembro = ?", {r.ana}), 3);
        QCOMPARE(r.Contar("select count(*) from BdBlobs"), 1);
        vivo.Cancelar();
        vivo.Cerrar();
        r.Borrar_Miembro();
        Ver_Como_Eva();
    }
};

QTEST_MAIN(tst_RecorridoServidor)
#include "tst_RecorridoServidor.moc"
