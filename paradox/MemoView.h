#pragma once

#include <QFile>
#include <QString>

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

// The .MB file as pxlib is given it: read-only, with its end reported one byte beyond the real
// one. pxlib up to 0.6.9 overruns its stack while it lists the blocks of a .MB file whose size is
// a multiple of 4 KiB, as every whole .MB file is; it lists them only when the size is such a
// multiple, and it needs the list only to write memos, never to read them.
struct MemoView
{
    int fd;
    off64_t size;
    off64_t position = 0;

    // A stream for pxlib's PX_set_blob_fp() on file, whose real size is size; nullptr when the
    // file cannot be opened. Closing the stream closes the file.
    static std::FILE *open(const QString &file, qint64 size)
    {
        const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return nullptr;
        auto *view = new MemoView{fd, size};
        const cookie_io_functions_t functions = {&MemoView::read, nullptr, &MemoView::seek,
                                                 &MemoView::close};
        std::FILE *stream = fopencookie(view, "rb", functions);
        if (!stream)
            close(view);
        return stream;
    }
    static ssize_t read(void *cookie, char *buffer, size_t size)
    {
        auto *view = static_cast<MemoView *>(cookie);
        const ssize_t got = ::pread(view->fd, buffer, size, view->position);
        if (got > 0)
            view->position += got;
        return got;
    }
    static int seek(void *cookie, off64_t *offset, int whence)
    {
        auto *view = static_cast<MemoView *>(cookie);
        const off64_t base = whence == SEEK_SET   ? 0
                             : whence == SEEK_CUR ? view->position
                                                  : view->size + 1;
        if (base + *offset < 0)
            return -1;
        view->position = *offset = base + *offset;
        return 0;
    }
    static int close(void *cookie)
    {
        auto *view = static_cast<MemoView *>(cookie);
        ::close(view->fd);
        delete view;
        return 0;
    }
};
