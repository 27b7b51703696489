#pragma once

#include "formats/archive/TrozosZlib.h"

#include <QtGlobal>

#include <memory>
#include <span>

// Compresses a batch of independent chunks on several threads. Every chunk is
// a zlib stream of its own, so the result does not depend on which thread
// made it: the archive's bytes are the same for any number of threads. The
// calling thread takes part; the others wait between batches.
class TCompresorParalelo {
public:
    struct TTrozo {
        const char *entrada = nullptr;
        int n = 0;
        qint32 longitud = 0; // the chunk's length field once compressed
        char salida[kTamTrozo];

        const char *Carga() const { return longitud > 0 ? salida : entrada; }
    };

    explicit TCompresorParalelo(int hilos);
    ~TCompresorParalelo();
    TCompresorParalelo(const TCompresorParalelo &) = delete;
    TCompresorParalelo &operator=(const TCompresorParalelo &) = delete;

    // False when zlib failed on any chunk.
    bool Comprimir(std::span<TTrozo> trozos, int nivel);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
