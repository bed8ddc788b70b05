/*
 * Answers texture downloads from files registered by address, and records the addresses asked for
 * and opened. DownloadTexture looks up the file at the call and leaves reading and PNG decoding to
 * a delayed task on the main-thread queue, which completes the operation with a texture or an
 * error text. IsWebAddress checks the address for both the download and the open path.
 */
#include "sdk/review/web_access.h"

#include "engine/core/context.h"
#include "engine/core/log.h"
#include "engine/jobs/main_thread_queue.h"
#include "engine/render/texture.h"

#include <cctype>
#include <fstream>

namespace vd::sdk {

VD_ENGINE_MODULE(WebAccess, WebAccess::kRank);

WebAccess::WebAccess(EngineContext& context) : _context(context) {}

WebAccess* WebAccess::Current() { return FindRunningModule<WebAccess>(); }

bool WebAccess::IsWebAddress(std::string_view url) {
  auto startsWith = [&](std::string_view prefix) {
    if (url.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
      // The prefix must be given in lower case, as just the url's side is folded. The cast keeps
      // bytes above 0x7f from reaching tolower as negative values, which is undefined.
      if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
    }
    return true;
  };
  size_t rest;
  if (startsWith("https://")) {
    rest = 8;
  } else if (startsWith("http://")) {
    rest = 7;
  } else {
    return false;
  }
  if (rest >= url.size() || url[rest] == '/' || url[rest] == '?' || url[rest] == '#') return false;
  for (char c : url) {
    auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f) return false;
  }
  return true;
}

void WebAccess::ServeFile(const std::string& url, std::filesystem::path file) { _served[url] = std::move(file); }

std::shared_ptr<TextureDownload> WebAccess::DownloadTexture(const std::string& url) {
  auto op = std::make_shared<TextureDownload>();
  // Recorded before the check, so refused addresses show up in Downloads too.
  _downloads.push_back(url);
  if (!IsWebAddress(url)) {
    _context.mainQueue->Post([op] { op->Complete(nullptr, "not an http or https address"); });
    return op;
  }
  auto it = _served.find(url);
  // Looked up now, so a later ServeFile does not change a pending download.
  std::filesystem::path file = it == _served.end() ? std::filesystem::path() : it->second;
  _context.mainQueue->PostAfter(downloadSeconds, [op, file] {
    if (file.empty()) {
      op->Complete(nullptr, "offline");
      return;
    }
    std::error_code ec;
    auto size = std::filesystem::file_size(file, ec);
    // Checked before reading, so an oversized file is not loaded; exactly 4 MiB still passes.
    if (ec || size > kMaxDownloadBytes) {
      op->Complete(nullptr, ec ? "not found" : "too large");
      return;
    }
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    auto texture = Texture::FromPngMemory(bytes.data(), bytes.size(), error);
    op->Complete(texture, texture ? std::string() : error);
  });
  return op;
}

bool WebAccess::OpenAddress(const std::string& url) {
  if (!IsWebAddress(url)) {
    Log::Warning("WebAccess: refused to open an address that is not http or https");
    return false;
  }
  _opened.push_back(url);
  Log::Info("WebAccess: open {}", url);
  return true;
}

}  // namespace vd::sdk
