#pragma once

#include <QString>
#include <memory>
#include <string_view>
#include <vector>

namespace db::detail {

// UTF-8 texts of a memory table, appended to large blocks and named by a 32-bit handle. Texts of up to three
// bytes live in the handle itself. Texts are never freed one by one; clear() drops them all.
class TextArena {
public:
    quint32 add(std::string_view utf8);
    quint32 add(const QString& text);

    // The bytes of a handle; a text kept in the handle is copied into buffer.
    std::string_view bytes(quint32 handle, char (&buffer)[4]) const;
    QString text(quint32 handle) const;

    void clear();

private:
    struct Block {
        std::unique_ptr<char[]> data;
        quint32 size = 0;
        quint32 used = 0;
    };
    char* reserve(quint32 need, quint32* handle);

    std::vector<Block> m_blocks;
};

} // namespace db::detail
