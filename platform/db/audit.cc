/*
 * Collects refused statements in one process-wide list under a mutex; readers receive a copy, so
 * they hold no lock afterwards.
 */
#include "platform/db/audit.h"

#include <algorithm>
#include <mutex>

#include "platform/db/secrets.h"

namespace db {
namespace {

std::mutex g_mutex;
std::vector<std::string> g_refused;

}  // namespace

void NoteRefusedStatement(const std::string& sql, const std::string& why) {
  std::lock_guard<std::mutex> lock(g_mutex);
  // Masking precedes the duplicate search, so texts differing only in masked parts share one
  // entry.
  std::string entry = MaskSecrets(why.substr(0, why.find('\n')) + "\n" + sql);
  if (g_refused.size() < 100 && std::find(g_refused.begin(), g_refused.end(), entry) == g_refused.end())
    g_refused.push_back(std::move(entry));
}

std::vector<std::string> RefusedStatements() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_refused;
}

}  // namespace db
