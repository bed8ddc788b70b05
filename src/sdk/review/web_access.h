// WebAccess: the stand-in of the platform's web download and "open this address". No network
// is used: a download is answered from a local file that a test or tool mapped to the address
// (bounded in size), else it fails as offline. Opening an address accepts only http and https
// and, on the desktop, logs and records it instead of opening it; nothing goes through a shell.
#pragma once

#include "engine/core/module.h"
#include "engine/routine/routine.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vd {
struct EngineContext;
class Texture;
}  // namespace vd

namespace vd::sdk {

class TextureDownload : public AsyncOperation {
 public:
  bool IsDone() const override { return _done; }
  // The image, or null when the download failed.
  const std::shared_ptr<Texture>& GetTexture() const { return _texture; }
  const std::string& Error() const { return _error; }
  void Complete(std::shared_ptr<Texture> texture, std::string error) {
    _texture = std::move(texture);
    _error = std::move(error);
    _done = true;
  }

 private:
  bool _done = false;
  std::shared_ptr<Texture> _texture;
  std::string _error;
};

class WebAccess : public EngineModule {
 public:
  static constexpr int kRank = 330;
  static constexpr size_t kMaxDownloadBytes = 4u << 20;

  explicit WebAccess(EngineContext& context);
  static WebAccess* Current();

  // An absolute http or https address with a host and no spaces or control characters.
  static bool IsWebAddress(std::string_view url);

  // The local file that answers a download of this address.
  void ServeFile(const std::string& url, std::filesystem::path file);
  double downloadSeconds = 0.2;

  std::shared_ptr<TextureDownload> DownloadTexture(const std::string& url);
  // False (with a warning) when the address is not http or https.
  bool OpenAddress(const std::string& url);

  const std::vector<std::string>& Opened() const { return _opened; }
  const std::vector<std::string>& Downloads() const { return _downloads; }

 private:
  EngineContext& _context;
  std::map<std::string, std::filesystem::path> _served;
  std::vector<std::string> _opened;
  std::vector<std::string> _downloads;
};

}  // namespace vd::sdk
