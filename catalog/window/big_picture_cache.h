#pragma once

#include <QImage>
#include <QObject>

#include <cstddef>
#include <list>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "catalog/control/preview_loader.h"

namespace vdz {

// Big Screen's pictures, read on threads of their own as the catalog's preview
// is, and kept: the selected game's first, its neighbours' read ahead, the
// least recently shown given up once the kept pictures pass the bound. A
// picture that is being read or was found missing is never read twice at once.
class BigPictureCache : public QObject {
    Q_OBJECT

public:
    static constexpr std::size_t kDefaultBound = std::size_t(64) << 20;
    // At most this many reads at once; a stuck one holds one of them.
    static constexpr int kReaders = 3;

    explicit BigPictureCache(QObject* parent, std::size_t bound = kDefaultBound);
    ~BigPictureCache() override;

    struct Wanted {
        std::string key;  // names the picture and its size
        PreviewLoader::Request request;
    };

    // The picture of `key` when it has been read: a null image when there is none.
    const QImage* find(const std::string& key);
    // What is wanted now, most wanted first; wants not started yet are dropped.
    void want(std::vector<Wanted> wanted);
    // Everything kept and waiting is forgotten (another folder, another size).
    void clear();

    std::size_t bytes() const { return bytes_; }
    std::size_t bound() const { return bound_; }
    bool reading() const { return reading_ > 0; }

signals:
    void ready(const std::string& key);

private:
    void startReads();
    void keep(const std::string& key, QImage picture);

    struct Kept {
        QImage picture;
        std::list<std::string>::iterator age;
    };

    const std::size_t bound_;
    std::size_t bytes_ = 0;
    std::unordered_map<std::string, Kept> kept_;
    std::list<std::string> ages_;  // most recently shown first
    std::vector<Wanted> waiting_;
    std::unordered_set<std::string> inFlight_;
    int reading_ = 0;
    std::uint64_t generation_ = 0;  // a clear() drops the answers of the reads before it
};

}  // namespace vdz
