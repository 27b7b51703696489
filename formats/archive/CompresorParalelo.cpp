/*
 * Compresses a batch of chunks on a fixed pool of threads, each with its own TTrozosZlib.
 * Comprimir publishes the batch under the mutex and bumps generacion, then the woken workers and
 * the calling thread claim chunk indices from one atomic counter until none remain. The caller
 * then waits until every worker has finished its pass. A failure on any chunk makes the whole call
 * return false.
 */
#include "formats/archive/CompresorParalelo.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

struct TCompresorParalelo::Impl {
    std::vector<std::unique_ptr<TTrozosZlib>> zlibs; // [0] is the calling thread's
    std::vector<std::thread> hilos;
    std::mutex m;
    std::condition_variable hayTrabajo, terminado;
    std::span<TTrozo> lote;
    int nivel = 0;
    std::atomic<size_t> siguiente{0};
    std::atomic<bool> fallo{false};
    unsigned generacion = 0;
    size_t ocupados = 0;
    bool salir = false;

    void trabajar(TTrozosZlib &zlib)
    {
        // fetch_add gives each index to exactly one thread, and the first index past the end stops
        // the loop.
        for (size_t i; (i = siguiente.fetch_add(1)) < lote.size();) {
            TTrozo &t = lote[i];
            if (!zlib.Comprimir(t.entrada, t.n, nivel, t.salida, t.longitud))
                fallo = true;
        }
    }

    void bucle(TTrozosZlib &zlib)
    {
        unsigned vista = 0;
        for (;;) {
            {
                std::unique_lock l(m);
                hayTrabajo.wait(l, [&] { return salir || generacion != vista; });
                if (salir)
                    return;
                // Recording the generation means each worker runs one pass per batch, even after a
                // spurious wakeup.
                vista = generacion;
            }
            trabajar(zlib);
            std::lock_guard l(m);
            if (--ocupados == 0)
                terminado.notify_one();
        }
    }
};

TCompresorParalelo::TCompresorParalelo(int hilos) : d(std::make_unique<Impl>())
{
    for (int i = 0; i < std::max(hilos, 1); ++i)
        d->zlibs.push_back(std::make_unique<TTrozosZlib>());
    // Slot 0 stays with the caller, so hilos = 4 starts three threads, and hilos ≤ 1 starts none.
    for (size_t i = 1; i < d->zlibs.size(); ++i)
        d->hilos.emplace_back([this, i] { d->bucle(*d->zlibs[i]); });
}

TCompresorParalelo::~TCompresorParalelo()
{
    {
        std::lock_guard l(d->m);
        d->salir = true;
    }
    d->hayTrabajo.notify_all();
    for (std::thread &h : d->hilos)
        h.join();
}

bool TCompresorParalelo::Comprimir(std::span<TTrozo> trozos, int nivel)
{
    {
        std::lock_guard l(d->m);
        d->lote = trozos;
        d->nivel = nivel;
        d->siguiente = 0;
        d->fallo = false;
        // Only pool threads are counted; the caller does its share directly and then waits for
        // this count to reach zero.
        d->ocupados = d->hilos.size();
        ++d->generacion;
    }
    d->hayTrabajo.notify_all();
    d->trabajar(*d->zlibs[0]);
    std::unique_lock l(d->m);
    d->terminado.wait(l, [&] { return d->ocupados == 0; });
    return !d->fallo;
}
