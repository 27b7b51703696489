#include "data/EstructuraBd.h"
#include "data/ReglasFotos.h"

#include "core/Excepciones.h"
#include "engine/Campo.h"
#include "engine/Dataset.h"
#include "engine/Sesion.h"
#include "tests/engine/BaseDosMotores.h"

#include <QDateTime>
#include <QtTest>

#include <memory>

// The photos wall reads the diary entries with a picture through the index
// that holds only those, on both back ends: opening on the newest, scrolling
// back to the oldest, also after the table is completed from an older
// definition and after a repair.
namespace {

const QByteArray kClave = "clave-de-prueba";

// An entry in ten has a picture; some pictures share a date, two have none.
QList<qint64> Llenar(Sesion &s)
{
    const QDateTime inicio(QDate(2020, 1, 1), QTime(9, 0));
    for (int i = 0; i < 400; ++i) {
        const bool foto = i % 10 == 0;
        const QVariant fecha = i == 100 || i == 250 ? QVariant() : QVariant(inicio.addDays(foto ? (i / 30) : i));
        s.Ejecutar(QStringLiteral("insert into BdPpal (Fecha, sNombre, Imagen, fPrueba) values (?, ?, ?, False)"),
                   {fecha, QStringLiteral("Entry %1").arg(i), foto ? QVariant(QByteArray("jpeg")) : QVariant()});
    }
    // The wall's order, as the plain statement gives it.
    QList<qint64> ids;
    for (const QVariantList &f : s.Ejecutar(QStringLiteral("select Id from BdPpal where Imagen is not null order by Fecha, Id")).filas)
        ids << f.value(0).toLongLong();
    return ids;
}

} // namespace

class TstIndiceFotos : public QObject {
    Q_OBJECT

    bool local_ = true;
    BaseDosMotores base_;
    std::unique_ptr<Sesion> sesion_;

    DefTabla Ppal() const { return *Tabla_Bd(QStringLiteral("BdPpal")); }

    void Crear(const DefTabla &def) { sesion_->Crear_Tabla(def, local_ ? kClave : QByteArray()); }

    // The statements that read the wall's rows, run as the wall runs them:
    // opening on the newest picture, then every row back to the oldest.
    QList<std::pair<QString, QVariantList>> Recorrer_Muro(const QList<qint64> &esperados)
    {
        QList<std::pair<QString, QVariantList>> sentencias;
        sesion_->Poner_Observador([&sentencias](const QString &sql, const QVariantList &p) {
            // The column probe at opening reads no row.
            if (sql.contains(QLatin1String("Imagen is NULL")) && !sql.contains(QLatin1String("where 1 = 0")))
                sentencias.append({sql, p});
        });
        Dataset muro(sesion_.get());
        muro.FilasVentana = 10;
        muro.Poner_Vivo(true);
        muro.Poner_Sql(TReglasFotos::Sql({}));
        muro.Abrir();
        muro.Ultimo();
        const int id = muro.Campo_Por_Nombre(QStringLiteral("Id"))->Indice();
        QList<qint64> leidos;
        for (int fila = muro.Fila(); fila >= 0; --fila)
            leidos.prepend(muro.Valor_Fila(fila, id).toLongLong());
        sesion_->Poner_Observador({});
        [&] { QCOMPARE(leidos, esperados); }();
        return sentencias;
    }

    QString Plan(const QString &sql, const QVariantList &p)
    {
        QStringList lineas;
        const auto r = sesion_->Ejecutar((local_ ? QStringLiteral("explain query plan ") : QStringLiteral("explain ")) + sql, p);
        for (const QVariantList &f : r.filas)
            lineas << f.value(local_ ? 3 : 0).toString();
        return lineas.join(QLatin1Char('\n'));
    }

    // Every read of the wall walks the pictures' index.
    void Comprobar_Muro(const QList<qint64> &esperados)
    {
        const auto sentencias = Recorrer_Muro(esperados);
        QVERIFY(sentencias.size() > 2); // the newest window and the scrolling ones
        if (!local_)
            sesion_->Ejecutar(QStringLiteral("set enable_seqscan = off")); // the table is small
        for (const auto &[sql, p] : sentencias) {
            const QString plan = Plan(sql, p);
            QVERIFY2(plan.contains(QLatin1String(local_ ? "INDEX IndFotos" : "bdppal_indfotos")),
                     qPrintable(sql + QLatin1Char('\n') + plan));
        }
    }

    // The index in the stored definition and in the database, with its condition.
    void Comprobar_Indice()
    {
        const DefTabla def = sesion_->Definicion_Tabla(QStringLiteral("BdPpal"));
        const auto i = std::find_if(def.indices.cbegin(), def.indices.cend(),
                                    [](const DefIndice &d) { return d.nombre == QLatin1String("IndFotos"); });
        QVERIFY(i != def.indices.cend());
        QCOMPARE(i->conValor, QStringLiteral("Imagen"));
        QCOMPARE(i->campos, QStringList({"Fecha", "Id"}));
        const QString sql = local_ ? QStringLiteral("select sql from BdPpal.sqlite_master where name = 'IndFotos'")
                                   : QStringLiteral("select indexdef from pg_indexes where indexname = 'bdppal_indfotos'");
        QVERIFY(sesion_->Ejecutar(sql).filas.value(0).value(0).toString().contains(QLatin1String("is not null"),
                                                                                     Qt::CaseInsensitive));
    }

private slots:
    void initTestCase_data()
    {
        QTest::addColumn<bool>("local");
        QTest::newRow("sqlcipher") << true;
        QTest::newRow("postgres") << false;
    }

    void init()
    {
        QFETCH_GLOBAL(bool, local);
        local_ = local;
        sesion_ = std::make_unique<Sesion>();
        sesion_->Agregar_Password(kClave);
        if (!base_.Abrir(*sesion_, local_))
            QSKIP("no PostgreSQL test cluster (KQ_PG_CONNINFO_FILE)");
    }

    void cleanup()
    {
        sesion_.reset();
        base_.Cerrar();
    }

    void muroPorElIndice()
    {
        Crear(Ppal());
        Comprobar_Indice();
        Comprobar_Muro(Llenar(*sesion_));
    }

    // A table made before the index gains it, condition and all.
    void completarTablaSinIndice()
    {
        DefTabla vieja = Ppal();
        vieja.indices.removeIf([](const DefIndice &i) { return !i.conValor.isEmpty(); });
        Crear(vieja);
        const QList<qint64> ids = Llenar(*sesion_);
        sesion_->Completar_Tabla(Ppal());
        Comprobar_Indice();
        Comprobar_Muro(ids);
    }

    void reparacionConservaIndice()
    {
        Crear(Ppal());
        const QList<qint64> ids = Llenar(*sesion_);
        QVERIFY(sesion_->Reparar_Tabla(QStringLiteral("BdPpal")).reparada);
        Comprobar_Indice();
        Comprobar_Muro(ids);
    }

    // A condition on a field the table lacks is refused, not written as SQL.
    void condicionDesconocida()
    {
        DefTabla def = Ppal();
        def.indices.last().conValor = QStringLiteral("Imagen) is null or (1");
        QVERIFY_THROWS_EXCEPTION(EMotorBd, Crear(def));
        QVERIFY(!sesion_->Existe_Tabla(QStringLiteral("BdPpal")));
    }
};

QTEST_GUILESS_MAIN(TstIndiceFotos)
#include "tst_IndiceFotos.moc"
