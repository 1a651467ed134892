#pragma once

#include <QString>
#include <QStringView>

#include <algorithm>
#include <cstring>

namespace kvadrel {

// The output of a run, built in one buffer and handed over once. Appending
// writes straight into reserved storage, without the checks that every
// QString::append makes, which matter at a dozen appends a point.
class TextBuffer
{
public:
    void reserve(qsizetype n)
    {
        if (n > capacity_)
            grow(n);
    }

    TextBuffer &operator+=(QStringView s)
    {
        if (s.isEmpty())
            return *this; // an empty view may have no data at all
        if (size_ + s.size() > capacity_)
            grow(size_ + s.size());
        std::memcpy(data_ + size_, s.utf16(), std::size_t(s.size()) * sizeof(char16_t));
        size_ += s.size();
        return *this;
    }

    TextBuffer &operator+=(QChar c)
    {
        if (size_ + 1 > capacity_)
            grow(size_ + 1);
        data_[size_++] = c.unicode();
        return *this;
    }

    TextBuffer &operator+=(char16_t c) { return *this += QChar(c); }

    // Room for `n` more characters, for writers that put their text straight
    // into the buffer: they write from the pointer returned and hand the end
    // of what they wrote to commit(). Nothing else may append in between.
    char16_t *room(qsizetype n)
    {
        if (size_ + n > capacity_)
            grow(size_ + n);
        return data_ + size_;
    }
    void commit(const char16_t *end) noexcept { size_ = end - data_; }

    // Empties the buffer and keeps its storage, for a buffer reused line
    // after line.
    void clear() noexcept { size_ = 0; }

    qsizetype size() const noexcept { return size_; }
    QStringView view() const noexcept { return {data_, size_}; }

    // The text written; the buffer is left empty.
    QString take()
    {
        text_.resize(size_);
        QString text = std::move(text_);
        text_ = QString();
        data_ = nullptr;
        size_ = capacity_ = 0;
        return text;
    }

private:
    void grow(qsizetype needed)
    {
        capacity_ = std::max({needed, capacity_ * 2, qsizetype(256)});
        text_.resize(capacity_);
        data_ = reinterpret_cast<char16_t *>(text_.data());
    }

    QString text_;
    char16_t *data_ = nullptr;
    qsizetype size_ = 0;
    qsizetype capacity_ = 0;
};

} // namespace kvadrel
