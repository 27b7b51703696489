#include "../grids/DiarioPrueba.h"
#include "core/EstadoPrograma.h"
#include "core/FicheroOpciones.h"
#include "core/ReporteErrores.h"
#include "data/EstructuraBd.h"
#include "engine/Campo.h"
#include "engine/ModeloDataset.h"
#include "grids/ModeloVista.h"
#include "grids/TVistaTabla.h"
#include "modules/FormBdPpal.h"
#include "modules/FormFotos.h"
#include "modules/FormMiembros.h"
#include "modules/ListasAuxiliares.h"
#include "services/FormComun.h"
#include "tests/engine/ServidorPrueba.h"
#include "widgets/Comandos.h"

#include <QApplication>
#include <QListView>
#include <QProcess>
#include <QTreeView>
#include <QtTest>

#include <functional>

// Members, photos and diary windows of one program while another program
// changes the same tables: on one local folder the other program is a
// process of its own and the windows refresh on the refresh command; on the
// server the windows poll the change stamps the other user writes. Either
// way the windows show the other's rows and keep their current record.
namespace {

const char *const kOtro = "--otro-programa";
const QByteArray kImagen("picture bytes");

// What the other program does: renames a member and adds one, gives an entry
// a picture and renames another, stamping the changes as its editors do.
void Cambiar_Como_Otro(TFormModuloDatos &dm)
{
    Sesion &s = dm.SesionBds();
    s.Ejecutar("update BdMiembros set sNombre = ? where sNombre = ?", {"Beatriz", "Dora"});
    s.Ejecutar("insert into BdMiembros (sNombre, fPrueba) values (?, ?)", {"Abel", false});
    s.Ejecutar("update BdPpal set Imagen = ? where sNombre = ?", {kImagen, "none"});
    s.Ejecutar("update BdPpal set sNombre = ? where sNombre = ?", {"older", "old"});
}

void Marcar_Como_Otro(TFormModuloDatos &dm)
{
    dm.Marcar_Cambio_Red(int(TFuncion::Miembros));
    dm.Marcar_Cambio_Red(int(TFuncion::Diario));
}

int Otro_Programa(const QString &carpeta)
{
    TInterfazDiario interfaz;
    Poner_Interfaz_Datos(&interfaz);
    {
        TFormModuloDatos dm(carpeta, false);
        Cambiar_Como_Otro(dm);
    }
    Poner_Interfaz_Datos(nullptr);
    return 0;
}

QStringList Filas(QAbstractItemModel *modelo, int columna)
{
    while (modelo->canFetchMore({}))
        modelo->fetchMore({});
    QStringList r;
    for (int i = 0; i < modelo->rowCount(); ++i)
        r << modelo->index(i, columna).data().toString();
    return r;
}

} // namespace

class tst_RefrescoModulos : public QObject {
    Q_OBJECT

    TInterfazDiario interfaz;
    std::unique_ptr<TFormComun> comun;
    TFormModuloDatos *dm = nullptr;
    std::unique_ptr<TFormMiembros> miembros;
    std::unique_ptr<TFormFotos> fotos;
    std::unique_ptr<TFormBdPpal> diario;

    void Datos_Iniciales(Sesion &s)
    {
        for (const char *nombre : {"Ana", "Bruno", "Carla", "Dora"})
            s.Ejecutar("insert into BdMiembros (sNombre, fPrueba) values (?, ?)", {QString::fromLatin1(nombre), false});
        const struct {
            const char *nombre;
            int anio;
            QVariant imagen;
        } entradas[] = {{"old", 2020, kImagen}, {"none", 2021, {}}, {"new", 2022, kImagen}};
        for (const auto &e : entradas)
            s.Ejecutar("insert into BdPpal (Fecha, sNombre, Imagen, fPrueba) values (?, ?, ?, ?)",
                       {QDateTime(QDate(e.anio, 1, 1), QTime(10, 0)), QString::fromLatin1(e.nombre), e.imagen, false});
    }
    template <typename T>
    void Mostrar(std::unique_ptr<T> &ventana)
    {
        ventana = std::make_unique<T>(nullptr, dm);
        ventana->resize(900, 600);
        ventana->show();
        QVERIFY(QTest::qWaitForWindowExposed(ventana.get()));
    }
    // The windows of this program, the members window on Carla, the photos
    // wall on the newest picture.
    void Abrir_Ventanas()
    {
        tFormMdi::Dataset_De_Funcion() = [this](TFuncion f) { return dm->Dataset_Funcion(int(f)); };
        Mostrar(miembros);
        Mostrar(fotos);
        Mostrar(diario);
        QTreeView *arbol = miembros->Vista()->Arbol();
        arbol->setCurrentIndex(miembros->Vista()->Modelo()->index(2, 1));
        QCOMPARE(Actual(dm->QryMiembros), QStringLiteral("Carla"));
        QTRY_COMPARE(fotos->Vista()->currentIndex().row(), 1);
        QCOMPARE(Actual(dm->QryFotos), QStringLiteral("new"));
    }
    void Cerrar_Ventanas()
    {
        diario.reset();
        fotos.reset();
        miembros.reset();
        tFormMdi::Dataset_De_Funcion() = nullptr;
    }
    static QString Actual(Dataset *ds) { return ds->Campo_Por_Nombre(QStringLiteral("sNombre"))->Texto(); }
    static void Activar(QWidget *ventana)
    {
        ventana->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(ventana));
    }
    QStringList Miembros_Grid() { return Filas(miembros->Vista()->Modelo(), miembros->Vista()->Seccion_Campo("sNombre")); }
    QStringList Tarjetas()
    {
        auto *modelo = static_cast<ModeloDataset *>(fotos->Vista()->model());
        return Filas(modelo, modelo->Columna_Campo(QStringLiteral("sNombre")));
    }
    QStringList Diario_Grid() { return Filas(diario->Vista()->Modelo(), diario->Vista()->Seccion_Campo("sNombre")); }

    // The other program's rows are on screen, the current records the same.
    void Comprobar_Refrescadas()
    {
        QCOMPARE(Miembros_Grid(), (QStringList{"Abel", "Ana", "Beatriz", "Bruno", "Carla"}));
        QCOMPARE(Actual(dm->QryMiembros), QStringLiteral("Carla"));
        QCOMPARE(miembros->Vista()->Arbol()->currentIndex().row(), 4);
        QCOMPARE(Tarjetas(), (QStringList{"older", "none", "new"}));
        QCOMPARE(Actual(dm->QryFotos), QStringLiteral("new"));
        QCOMPARE(fotos->Vista()->currentIndex().row(), 2);
        QCOMPARE(Diario_Grid(), (QStringList{"older", "none", "new"}));
    }

private slots:
    void initTestCase()
    {
        tExcepcion::Instancia().Fijar_Registrar_En_Fichero(false);
        Poner_Interfaz_Datos(&interfaz);
        comun = std::make_unique<TFormComun>();
        Instalar_Listas_Auxiliares();
        Opciones_Programa().Registro().ParamVentanas = false;
    }
    void cleanupTestCase()
    {
        comun.reset();
        Poner_Interfaz_Datos(nullptr);
    }

    // Two programs on one local folder: nothing polls without a server; the
    // refresh command re-reads what the other process wrote.
    void dosProcesosEnUnaCarpeta()
    {
        TDiarioPrueba local;
        dm = local.dm.get();
        Datos_Iniciales(dm->SesionBds());
        Abrir_Ventanas();
        int preguntas = 0;
        tFormMdi::Cambio_Red() = [&preguntas](TFuncion) { return ++preguntas > 0; };

        QProcess otro;
        otro.start(QCoreApplication::applicationFilePath(), {QLatin1String(kOtro), local.dir.path()});
        QVERIFY(otro.waitForFinished(30000));
        QCOMPARE(otro.exitCode(), 0);
        for (tFormMdi *ventana : std::initializer_list<tFormMdi *>{miembros.get(), fotos.get(), diario.get()}) {
            Activar(ventana);
            ventana->Sondear_Cambios();
            ventana->Atender_Comando(cmdRefrescar, 0, 0);
        }
        QCOMPARE(preguntas, 0); // local: no stamps to poll
        Comprobar_Refrescadas();
        tFormMdi::Cambio_Red() = nullptr;
        Cerrar_Ventanas();
    }

    // Two users on the server: a change shows once the other user's stamp is
    // polled, in the members window, the photos wall and the diary alike.
    void dosUsuariosEnElServidor()
    {
        ServidorPrueba servidor;
        if (!servidor.Disponible())
            QSKIP("No PostgreSQL cluster for the tests (KQ_PG_CONNINFO_FILE)");
        const auto v = servidor.Valores();
        const auto programa = [&](const QString &usuario) {
            auto p = std::make_unique<TFormModuloDatos>(QString(), true);
            p->Abrir_Servidor(v["host"], v["port"].toInt(), v["user"], v["password"], servidor.Base());
            p->usuarioRed = usuario;
            return p;
        };
        auto a = programa("ana");
        for (const auto &def : Tablas_Bd())
            a->SesionBds().Crear_Tabla(def);
        a->SesionBds().Ejecutar("insert into BdRedConfig (sVersionAdmin, sVersionMinPrograma, NumSegRefresco) values ('1.00', '1.00', 5)");
        a->SesionBds().Ejecutar("insert into BdRedUsuarios (sUsuario, fAdmin) values ('ana', ?)", {true});
        Datos_Iniciales(a->SesionBds());
        auto b = programa("eva");
        for (TFormModuloDatos *p : {a.get(), b.get()})
            QVERIFY(p->Abrir_Bases_Datos_Permanentes(false));
        TEstadoPrograma &estado = Estado_Programa();
        estado.fMultiusuario = estado.fConectado = true;
        tFormMdi::Cambio_Red() = [&a](TFuncion f) { return a->Cambio_Red_Pendiente(int(f)); };
        dm = a.get();
        Abrir_Ventanas();
        const auto sondear = [this] {
            for (tFormMdi *ventana : std::initializer_list<tFormMdi *>{miembros.get(), fotos.get(), diario.get()}) {
                Activar(ventana);
                ventana->Sondear_Cambios();
            }
        };
        Cambiar_Como_Otro(*b);
        sondear();
        QCOMPARE(Miembros_Grid(), (QStringList{"Ana", "Bruno", "Carla", "Dora"})); // no stamp, no refresh
        b->Ahora = [] { return QDateTime(QDate(2030, 1, 1), QTime(1, 2, 3)); };
        Marcar_Como_Otro(*b);
        sondear();
        Comprobar_Refrescadas();

        tFormMdi::Cambio_Red() = nullptr;
        estado = TEstadoPrograma();
        Cerrar_Ventanas();
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], kOtro) == 0)
        return Otro_Programa(QString::fromLocal8Bit(argv[2]));
    tst_RefrescoModulos prueba;
    return QTest::qExec(&prueba, argc, argv);
}

#include "tst_RefrescoModulos.moc"
