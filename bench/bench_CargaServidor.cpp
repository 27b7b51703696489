// Twenty diary programs editing overlapping records of the diary table on the
// server at once, each on its own connection, for a fixed time (60 s, or
// KQ_CARGA_SEGUNDOS): every edit reads the record's counter and writes it
// back plus one. Through the engine each edit is a dataset edit and post,
// with its record lock and change detection; the baseline makes the same
// edits through plain libpq with the same lock, change detection and re-read
// after a conflict. At the end every counter must equal the edits that
// reported success on it: no update lost. Conflicts must be 10258 or 8708.
//
// The server: a PostgreSQL cluster whose superuser conninfo is in the file
// KQ_PG_CONNINFO_FILE (scripts/pg-cluster start DIR writes DIR/conninfo).

#include "core/Excepciones.h"
#include "data/EstructuraBd.h"
#include "engine/Campo.h"
#include "engine/CodigosError.h"
#include "engine/Dataset.h"
#include "engine/Sesion.h"
#include "tests/engine/ServidorPrueba.h"

#include <QCoreApplication>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace {

constexpr int kClientes = 20;
constexpr int kRegistros = 40; // few enough that the clients meet on the same records

int Segundos()
{
    const int s = qEnvironmentVariableIntValue("KQ_CARGA_SEGUNDOS");
    return s > 0 ? s : 60;
}

// A database of its own on the cluster, with the diary table and its records.
class BaseCarga {
public:
    BaseCarga()
    {
        if (!servidor_.Disponible())
            return;
        Sesion d;
        d.Abrir_Servidor(servidor_.Conninfo());
        for (const DefTabla &def : Tablas_Bd())
            if (def.nombre == QLatin1String("BdPpal"))
                d.Crear_Tabla(def);
        for (int i = 0; i < kRegistros; ++i)
            d.Ejecutar(QStringLiteral("insert into BdPpal (sNombre, Entero) values (?, 0)"), {QStringLiteral("entry %1").arg(i)});
    }
    bool Disponible() const { return servidor_.Disponible(); }
    QString Conninfo() const { return servidor_.Conninfo(); }

    void Poner_A_Cero()
    {
        Sesion d;
        d.Abrir_Servidor(Conninfo());
        d.Ejecutar(QStringLiteral("update BdPpal set Entero = 0"));
    }
    std::map<qint64, qint64> Contadores() const
    {
        Sesion d;
        d.Abrir_Servidor(Conninfo());
        std::map<qint64, qint64> r;
        for (const QVariantList &f : d.Ejecutar(QStringLiteral("select Id, Entero from BdPpal")).filas)
            r[f.value(0).toLongLong()] = f.value(1).toLongLong();
        return r;
    }

private:
    ServidorPrueba servidor_;
};

std::map<std::string, double> &Tasas()
{
    static std::map<std::string, double> tasas;
    return tasas;
}

BaseCarga &Base()
{
    static BaseCarga base;
    return base;
}

// What the clients did: successful edits per record and the conflicts by code.
struct Cuenta {
    std::mutex m;
    std::map<qint64, qint64> hechas;
    std::map<int, qint64> conflictos;
    qint64 total = 0;

    void Sumar(const std::map<qint64, qint64> &h, const std::map<int, qint64> &c)
    {
        const std::lock_guard<std::mutex> cierre(m);
        for (const auto &[id, n] : h) {
            hechas[id] += n;
            total += n;
        }
        for (const auto &[codigo, n] : c)
            conflictos[codigo] += n;
    }
};

// One engine client: a session and a live dataset over the diary table.
void Cliente_Motor(const QString &conninfo, const std::vector<qint64> &ids,
                   std::chrono::steady_clock::time_point fin, Cuenta &cuenta)
{
    std::map<qint64, qint64> hechas;
    std::map<int, qint64> conflictos;
    Sesion s;
    s.Abrir_Servidor(conninfo);
    Dataset ds(&s);
    ds.Poner_Tabla(QStringLiteral("BdPpal"));
    int ultimo = 0;
    ds.OnEditError = [&](Dataset &, const EMotorBd &e) {
        ultimo = e.Codigo();
        return AccionError::Abortar;
    };
    ds.OnPostError = ds.OnEditError;
    ds.Abrir();
    QRandomGenerator azar(quint32(std::hash<std::thread::id>()(std::this_thread::get_id())));
    while (std::chrono::steady_clock::now() < fin) {
        // The user picks one of the rows on screen, as the baseline picks one of the rows it read.
        ds.Mover_A(azar.bounded(int(ids.size())));
        const qint64 id = ds.Campo_Por_Nombre(QStringLiteral("Id"))->Entero();
        ultimo = 0;
        bool hecha = false;
        try {
            if (ds.Editar()) {
                Campo *c = ds.Campo_Por_Nombre(QStringLiteral("Entero"));
                c->Poner(c->Entero() + 1);
                hecha = ds.Grabar();
                if (!hecha)
                    ds.Cancelar();
            }
        } catch (const EMotorBd &e) {
            ultimo = e.Codigo();
            if (ds.Estado() != EstadoDataset::Navegacion)
                ds.Cancelar();
        }
        if (hecha) {
            ++hechas[id];
        } else {
            ++conflictos[ultimo];
            if (ultimo == CodigosError::RegistroModificado)
                ds.Refrescar(); // the other user's values, as the program re-reads them
        }
    }
    cuenta.Sumar(hechas, conflictos);
}

// A plain libpq connection of the baseline: statements with bound text values.
class ConexionLibpq {
public:
    explicit ConexionLibpq(const QString &conninfo) : c_(PQconnectdb(conninfo.toUtf8().constData())) {}
    ~ConexionLibpq() { PQfinish(c_); }
    bool Abierta() const { return PQstatus(c_) == CONNECTION_OK; }

    // The rows of a statement, each as its columns' texts; nullopt on failure.
    std::optional<std::vector<std::vector<QByteArray>>> Ejecutar(const char *sql, std::vector<QByteArray> valores = {})
    {
        std::vector<const char *> punteros;
        for (const QByteArray &v : valores)
            punteros.push_back(v.constData());
        PGresult *r = PQexecParams(c_, sql, int(punteros.size()), nullptr, punteros.data(), nullptr, nullptr, 0);
        std::optional<std::vector<std::vector<QByteArray>>> filas;
        if (PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK) {
            filas.emplace();
            for (int f = 0; f < PQntuples(r); ++f) {
                std::vector<QByteArray> fila;
                for (int col = 0; col < PQnfields(r); ++col)
                    fila.emplace_back(PQgetvalue(r, f, col), PQgetlength(r, f, col));
                filas->push_back(std::move(fila));
            }
        }
        PQclear(r);
        return filas;
    }

private:
    PGconn *c_;
};

// One libpq client doing the engine's work by hand: it keeps the rows it
// read, and each edit locks the record, reads it again, compares it with the
// kept row (a difference is the engine's 8708, and the rows are read again),
// and writes the counter back with the value read as its condition.
void Cliente_Libpq(const QString &conninfo, const std::vector<qint64> &ids,
                   std::chrono::steady_clock::time_point fin, Cuenta &cuenta)
{
    std::map<qint64, qint64> hechas;
    std::map<int, qint64> conflictos;
    ConexionLibpq c(conninfo);
    if (!c.Abierta())
        return;
    std::map<qint64, std::vector<QByteArray>> filas; // the rows as last read, by Id
    const auto leer_todo = [&] {
        for (auto &f : c.Ejecutar("select entero, * from bdppal").value_or(std::vector<std::vector<QByteArray>>{}))
            filas[f[1].toLongLong()] = std::move(f);
    };
    leer_todo();
    QRandomGenerator azar(quint32(std::hash<std::thread::id>()(std::this_thread::get_id())));
    while (std::chrono::steady_clock::now() < fin) {
        const qint64 id = ids[azar.bounded(int(ids.size()))];
        const QByteArray clave = QByteArray::number(id);
        c.Ejecutar("begin");
        const auto leido = c.Ejecutar("select entero, * from bdppal where id = $1 for update", {clave});
        if (!leido || leido->empty() || leido->front() != filas[id]) {
            c.Ejecutar("rollback");
            ++conflictos[CodigosError::RegistroModificado];
            leer_todo();
            continue;
        }
        const QByteArray antes = filas[id][0], despues = QByteArray::number(antes.toLongLong() + 1);
        // The row as stored, as the engine reads it again after a post.
        const auto escrito = c.Ejecutar("update bdppal set entero = $2 where id = $1 and entero = $3 returning entero, *",
                                        {clave, despues, antes});
        if (escrito && !escrito->empty() && c.Ejecutar("commit")) {
            filas[id] = escrito->front();
            ++hechas[id];
        } else {
            c.Ejecutar("rollback");
            ++conflictos[-1];
        }
    }
    cuenta.Sumar(hechas, conflictos);
}

using Cliente = void (*)(const QString &, const std::vector<qint64> &, std::chrono::steady_clock::time_point, Cuenta &);

void Carga(benchmark::State &estado, Cliente cliente)
{
    if (!Base().Disponible()) {
        estado.SkipWithError("no PostgreSQL cluster: set KQ_PG_CONNINFO_FILE");
        return;
    }
    Base().Poner_A_Cero();
    std::vector<qint64> ids;
    for (const auto &par : Base().Contadores())
        ids.push_back(par.first);
    Cuenta cuenta;
    for (auto _ : estado) {
        const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(Segundos());
        std::vector<std::thread> hilos;
        for (int i = 0; i < kClientes; ++i)
            hilos.emplace_back([&] { cliente(Base().Conninfo(), ids, fin, cuenta); });
        for (std::thread &h : hilos)
            h.join();
    }
    // Every counter holds exactly the edits that reported success on it.
    qint64 perdidas = 0;
    for (const auto &[id, valor] : Base().Contadores())
        perdidas += std::llabs(valor - cuenta.hechas[id]);
    qint64 otros = 0, conflictos = 0;
    for (const auto &[codigo, n] : cuenta.conflictos) {
        conflictos += n;
        if (cliente == &Cliente_Motor && codigo != CodigosError::RegistroBloqueado
            && codigo != CodigosError::RegistroModificado)
            otros += n;
    }
    Tasas()[cliente == &Cliente_Motor ? "motor" : "libpq"] = double(cuenta.total) / Segundos();
    estado.counters["ediciones_s"] = benchmark::Counter(double(cuenta.total) / Segundos());
    estado.counters["ediciones"] = double(cuenta.total);
    estado.counters["conflictos"] = double(conflictos);
    estado.counters["c10258"] = double(cuenta.conflictos[CodigosError::RegistroBloqueado]);
    estado.counters["c8708"] = double(cuenta.conflictos[CodigosError::RegistroModificado]);
    estado.counters["otros_errores"] = double(otros);
    estado.counters["perdidas"] = double(perdidas);
    if (perdidas != 0 || otros != 0)
        estado.SkipWithError("updates lost or conflicts with other codes");
}

void BM_EdicionesMotor(benchmark::State &estado)
{
    Carga(estado, &Cliente_Motor);
}
void BM_EdicionesLibpq(benchmark::State &estado)
{
    Carga(estado, &Cliente_Libpq);
}

BENCHMARK(BM_EdicionesLibpq)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_EdicionesMotor)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (Tasas().count("motor") && Tasas()["libpq"] > 0)
        std::printf("engine / libpq throughput: %.2f (%.1f / %.1f edits per second)\n",
                    Tasas()["motor"] / Tasas()["libpq"], Tasas()["motor"], Tasas()["libpq"]);
    return 0;
}
