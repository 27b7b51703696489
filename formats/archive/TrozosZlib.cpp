#include "formats/archive/TrozosZlib.h"

TTrozosZlib::~TTrozosZlib()
{
    if (hayDeflate_)
        deflateEnd(&deflate_);
    if (hayInflate_)
        inflateEnd(&inflate_);
}

bool TTrozosZlib::Comprimir(const char *entrada, int n, int nivel, char *salida, qint32 &longitud)
{
    // A level-0 stream is the input plus at least 11 bytes (header, one
    // stored block's header, Adler-32): when that cannot fit, deflate would
    // only fill the room and the chunk would be stored anyway.
    constexpr int kMinimoGuardado = 2 + 5 + 4;
    if (nivel == Z_NO_COMPRESSION && n + kMinimoGuardado > kTamTrozo) {
        longitud = -n;
        return true;
    }
    if (hayDeflate_ && nivel != nivelDeflate_) {
        deflateEnd(&deflate_);
        hayDeflate_ = false;
    }
    if (!hayDeflate_) {
        deflate_ = z_stream{};
        if (deflateInit(&deflate_, nivel) != Z_OK)
            return false;
        hayDeflate_ = true;
        nivelDeflate_ = nivel;
    } else if (deflateReset(&deflate_) != Z_OK) {
        return false;
    }
    deflate_.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(entrada));
    deflate_.avail_in = uInt(n);
    deflate_.next_out = reinterpret_cast<Bytef *>(salida);
    deflate_.avail_out = kTamTrozo;
    const int r = deflate(&deflate_, Z_FINISH);
    if (r == Z_STREAM_END) {
        longitud = qint32(kTamTrozo - deflate_.avail_out);
        return true;
    }
    // The output room filled before the stream could end: store the chunk.
    if (r == Z_OK || r == Z_BUF_ERROR) {
        longitud = -n;
        return true;
    }
    return false;
}

int TTrozosZlib::Descomprimir(const char *entrada, int n, char *salida)
{
    if (!hayInflate_) {
        inflate_ = z_stream{};
        if (inflateInit(&inflate_) != Z_OK)
            return kErrorZlib;
        hayInflate_ = true;
    } else if (inflateReset(&inflate_) != Z_OK) {
        return kErrorZlib;
    }
    inflate_.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(entrada));
    inflate_.avail_in = uInt(n);
    inflate_.next_out = reinterpret_cast<Bytef *>(salida);
    inflate_.avail_out = kTamTrozo;
    if (inflate(&inflate_, Z_FINISH) != Z_STREAM_END)
        return kErrorZlib;
    if (inflate_.avail_in != 0)
        return kBytesSobrantes;
    return int(kTamTrozo - inflate_.avail_out);
}
