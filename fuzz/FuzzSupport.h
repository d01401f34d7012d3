#pragma once

// What the fuzz targets share: the offscreen GUI application that fonts and painting need, a
// reader that takes typed values off the front of the input, and the drawing of a whole form.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstring>

class C_FormDoc;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace pwfuzz {

// Makes the application once per process (offscreen platform, Qt's messages silenced) and
// registers the form classes.
void Init();

inline QByteArray Bytes(const std::uint8_t* data, std::size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// Typed values taken off the front of the input; zeros once it is used up.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    std::size_t Left() const { return m_size - m_pos; }
    std::uint8_t Byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    template <class T>
    T Value() {
        T v{};
        const std::size_t n = sizeof(T) < Left() ? sizeof(T) : Left();
        std::memcpy(&v, m_data + m_pos, n);
        m_pos += n;
        return v;
    }
    QByteArray Take(std::size_t count) {
        const std::size_t n = count < Left() ? count : Left();
        QByteArray out(reinterpret_cast<const char*>(m_data + m_pos), static_cast<qsizetype>(n));
        m_pos += n;
        return out;
    }
    QByteArray Rest() { return Take(Left()); }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

// Draws every object and field value of every page onto a small screen picture, then once more
// through a 600-dpi printer context that lays out but paints nothing.
void DrawForm(C_FormDoc& doc);

// A file of this process that the readers taking a path can be pointed at; rewritten per input.
QString WriteScratchFile(const QByteArray& bytes, const char* suffix);

// Stops the run with a message: a broken invariant counts as a finding like a crash.
[[noreturn]] void Fail(const char* what);

} // namespace pwfuzz
