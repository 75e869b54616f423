// The local folder store: the "server" is a folder of this machine, so the
// product runs without a file server. Paths are kept below the store's folder.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>
#include <vector>

#include "Transport.h"

namespace otc::sshext {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kBlock = 64 * 1024;

// Each thread seeds its own generator, so calls need no lock and parallel copies to one target get
// different temporary names.
std::string uniqueSuffix() {
    static thread_local std::mt19937_64 random{std::random_device{}()};
    return std::to_string(random());
}

// Copies source to a temporary file beside target, then renames it into place.
Outcome copyWhole(const fs::path& source, const fs::path& target, const Deadline& deadline) {
    std::ifstream in(source, std::ios::binary);
    if (!in) return "无法打开文件:" + source.string();
    std::error_code ec;
    // A failed size query leaves its error in ec, which must stay untouched until the loop ends:
    // progress then reports -1 as the total.
    const auto total = static_cast<long long>(fs::file_size(source, ec));
    // Built piece by piece: GCC 12 at -O3 warns wrongly about the chained operator+ here.
    std::string partialName(1, '.');
    // For a target "a.pdf" and the suffix 123 this gives ".a.pdf.123.part".
    partialName.append(target.filename().string()).append(1, '.').append(uniqueSuffix()).append(".part");
    // Staying in the target's folder keeps the later rename within one directory, so no second
    // copy of the data is needed.
    const fs::path partial = target.parent_path() / partialName;
    Outcome failure;
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        if (!out) return "无法写入文件:" + partial.string();
        std::vector<char> block(kBlock);
        long long done = 0;
        while (in) {
            in.read(block.data(), static_cast<std::streamsize>(block.size()));
            const auto got = in.gcount();
            // The last short read already ends the stream but still delivers bytes, so the count
            // decides, not the stream state. A file of 100 KiB gives 65536 bytes, then 36864, and
            // the loop ends.
            if (got <= 0) break;
            out.write(block.data(), got);
            if (!out) {
                failure = "写入文件失败:" + target.string();
                break;
            }
            done += got;
            reportProgress(done, ec ? -1 : total);
            // Tested after each written block, so even a copy whose final block arrives late is
            // dropped.
            if (deadline.passed()) {
                failure = deadline.exceededText();
                break;
            }
        }
        // Reaching the end sets only the eof and fail bits; bad() singles out a real read error.
        if (!failure && in.bad()) failure = "读取文件失败:" + source.string();
        // Closing flushes buffered bytes, so a full disk may show only now; the check must come
        // before the rename.
        out.close();
        if (!failure && !out) failure = "写入文件失败:" + target.string();
    }
    if (!failure) {
        fs::rename(partial, target, ec);
        if (ec) failure = "写入文件失败:" + target.string() + "(" + ec.message() + ")";
    }
    // Also covers a failed rename. The removal's own error is ignored, so the first failure is the
    // one returned.
    if (failure) fs::remove(partial, ec);
    return failure;
}

class LocalStore : public Transport {
  public:
    explicit LocalStore(fs::path root) : root_(std::move(root)) {}

    Outcome upload(const std::string& localFile, const std::string& remoteFolder,
                   const std::string& remoteName, const Deadline& deadline) override {
        const auto folder = below(remoteFolder);
        // The name is joined after below() has checked the folder, so it needs its own check.
        if (!folder || !isPlainFileName(remoteName)) return "服务器路径无效:" + remoteFolder + remoteName;
        if (!fs::is_regular_file(localFile)) return "无法打开文件:" + localFile;
        if (auto fail = makeLocalFolder(folder->string())) return fail;
        return copyWhole(localFile, *folder / remoteName, deadline);
    }

    Outcome download(const std::string& remotePath, const std::string& localFolder,
                     const std::string& localName, const Deadline& deadline) override {
        const auto source = below(remotePath);
        if (!source || !isPlainFileName(localName)) return "服务器路径无效:" + remotePath;
        // Tested before the local folder is made, so a missing source leaves no new folder behind.
        if (!fs::is_regular_file(*source)) return noSuchFile(remotePath);
        if (auto fail = makeLocalFolder(localFolder)) return fail;
        return copyWhole(*source, fs::path(localFolder) / localName, deadline);
    }

    Outcome erase(const std::string& remotePath, const Deadline&) override {
        const auto target = below(remotePath);
        if (!target) return "服务器路径无效:" + remotePath;
        std::error_code ec;
        if (!fs::is_regular_file(*target, ec)) return noSuchFile(remotePath);
        // remove returns false without an error when the file vanished after the check above; that
        // also counts as a failure.
        if (!fs::remove(*target, ec) || ec) return "删除文件失败:" + remotePath;
        return std::nullopt;
    }

  private:
    // A server path as a path below the store's folder; nothing for a path
    // that would leave it.
    std::optional<fs::path> below(const std::string& remote) const {
        const auto relative = normalisedRelativePath(remote);
        if (!relative) return std::nullopt;
        // Appending an empty path would add a trailing separator, so the root is returned as it
        // is.
        return relative->empty() ? root_ : root_ / *relative;
    }

    fs::path root_;
};

}  // namespace

std::unique_ptr<Transport> makeLocalStore(const ServerAddress& address) {
    return std::make_unique<LocalStore>(fs::path(address.localRoot));
}

}  // namespace otc::sshext
