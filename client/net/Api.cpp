/*
 * Sends the game's requests to the server and hands the parsed replies to callbacks or hooks. Most
 * operations run through sendStatic, guarded by a static busy flag and a serial; sign-in and the
 * slot list keep the same pair per Api object, and the spin has its own path that holds its reply
 * back. A failed request is logged and usually ends in checkForInterent, which frees the static
 * flags and raises the error dialog. configure has to supply the HTTP client first, since without
 * one the calls send nothing. Several replies are written to UserPrefs, from which later requests
 * take the user, slot and bet.
 */
#include "net/Api.hpp"

#include <array>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <utility>

#include "net/records/Requests.hpp"
#include "net/records/Responses.hpp"
#include "net/records/TextNumbers.hpp"
#include "orvanta/BuildSettings.hpp"
#include "platform/Crypto.hpp"
#include "platform/HttpClient.hpp"
#include "platform/SocialNetwork.hpp"
#include "rt/Log.hpp"
#include "rt/SceneManager.hpp"
#include "rt/Tween.hpp"
#include "rt/World.hpp"
#include "state/UserPrefs.hpp"

// Held through a shared pointer that reply handlers copy, so a reply arriving after its Api object
// is gone still has valid flags to write to.
struct Api::InstanceFlags {
  bool loginClicked = false;
  std::uint64_t loginSerial = 0;
  bool getSlotsClicked = false;
  std::uint64_t getSlotsSerial = 0;
};

namespace {

constexpr const char* kAuthorizationScheme = "ORVkey";
constexpr std::size_t kLoggedBodyLimit = 512;

// The services live in a function-local static, which is built on first use and so does not depend
// on the initialisation order of other files. Until configure runs, it holds a default
// ApiServices.
ApiServices& services() {
  static ApiServices s;
  return s;
}

// The static busy flags, each with the serial of the call that set it last: a handler clears
// "its own" flag only while no later call of the same operation has set it again, and a held
// spin reply is delivered only to the spin that is still current.
enum class Op : std::size_t {
  Settings,
  EnterSlot,
  EnterLevel,
  Messages,
  CollectMessage,
  Tickets,
  Shop,
  InsertShop,
  UseTicket,
  CollectBonus,
  TakeBonus,
  Spin,
  LoadBonus,
  // Count is not an operation: it sizes gSerials and ends the loops over the flags, so it must
  // stay last.
  Count
};

std::array<std::uint64_t, static_cast<std::size_t>(Op::Count)> gSerials{};

// Ties each operation to its public flag. The loops over all operations come through here too, so
// a new Op without a case would end in abort as soon as one of them runs.
bool& flagOf(Op op) {
  switch (op) {
    case Op::Settings: return Api::settingsClicked;
    case Op::EnterSlot: return Api::enterSlotLoadDataClicked;
    case Op::EnterLevel: return Api::enterLevelLoadDataClicked;
    case Op::Messages: return Api::availableMessagesClicked;
    case Op::CollectMessage: return Api::collectMessageClicked;
    case Op::Tickets: return Api::availableTicketsClicked;
    case Op::Shop: return Api::shopItemsClicked;
    case Op::InsertShop: return Api::insertShopRewardClicked;
    case Op::UseTicket: return Api::useTicketClicked;
    case Op::CollectBonus: return Api::collectBonusClicked;
    case Op::TakeBonus: return Api::takeBonusClicked;
    case Op::Spin: return Api::spinClicked;
    case Op::LoadBonus: return Api::loadBonusDataClicked;
    case Op::Count: break;
  }
  std::abort();
}

std::uint64_t& serialOf(Op op) { return gSerials[static_cast<std::size_t>(op)]; }

// Example: call 4 is pending when another request's failure clears all flags, and call 5 of the
// same operation starts. When reply 4 then arrives, 4 differs from 5 and the flag stays set for
// call 5.
void clearOwn(Op op, std::uint64_t serial) {
  if (serialOf(op) == serial) flagOf(op) = false;
}

constexpr std::string_view kRequestIdHeader = "Request-Id";
constexpr std::string_view kSocialTokenHeader = "Social-Token";

std::string newRequestId() { return platform::randomHex(16); }

// Shared settings for the calls that report failures. getSlots passes 0 retries in place of the
// default 3.
platform::HttpOptions requestOptions(int retries = 3) {
  platform::HttpOptions o;
  o.retries = retries;
  o.requireJson = true;
  o.debugLog = true;
  return o;
}

// What the original failure carried (message, HTTP status, parse reason, the body with secrets
// masked); the error log never sees a token.
void logFailure(std::string_view path, const platform::HttpResponse& r, std::string_view parseError) {
  std::string line = "Api " + std::string(path) + " failed: ";
  // Without a good response the transport's error is used, or a fixed text when that is empty.
  // With a good response the body must have failed to parse, so the parse reason is given.
  line += !r.ok ? (r.error.empty() ? std::string("request failed") : r.error) : std::string(parseError);
  line += " (status " + std::to_string(r.status) + ")";
  if (!r.body.empty()) {
    // Masking comes before the cut, so that the masking function gets the whole JSON text and not
    // a fragment that ends inside a value.
    std::string body = platform::maskJsonSecrets(r.body);
    if (body.size() > kLoggedBodyLimit) body = body.substr(0, kLoggedBodyLimit) + "...";
    line += " body: " + body;
  }
  rt::logError(line);
}

// Returns null after logging when no client is configured. Callers must stop then, before they
// touch a serial or a flag; otherwise the operation would stay busy with no reply to free it.
platform::HttpClient* httpOrLog(std::string_view path) {
  auto* http = services().http;
  if (!http) rt::logError("Api " + std::string(path) + ": not configured (no HTTP client), nothing sent");
  return http;
}

// The common call pattern of the static operations (busy check done by the caller): send, then
// on success clear the flag and hand the parsed reply on; on any failure log, clear the flag and
// show the error dialog.
template <class Reply>
void sendStatic(Op op, std::string_view path, std::string body, std::function<void(const Reply&)> onReply) {
  auto* http = httpOrLog(path);
  if (!http) return;
  // The serial is raised before sending, and the handler captures that value to recognise later
  // whether the flag is still its own.
  const std::uint64_t serial = ++serialOf(op);
  http->post(
      Api::getApiUrl(path), std::move(body),
      [op, serial, path = std::string(path), onReply = std::move(onReply)](const platform::HttpResponse& r) {
        Reply reply;
        std::string parseError;
        // A transport failure skips parsing, because || stops at the first true condition. Only
        // transport and parse failures end here; a readable reply with an unsuccessful status goes
        // on to onReply.
        if (!r.ok || !fromJson(r.body, reply, &parseError)) {
          logFailure(path, r, parseError);
          clearOwn(op, serial);
          // This frees the flags of all static operations, not just this one, so after an error
          // dialog no button stays blocked by a request that is still under way.
          Api::checkForInterent(true);
          return;
        }
        // The flag is cleared before the callback runs, so the callback may start the same
        // operation again at once.
        clearOwn(op, serial);
        if (onReply) onReply(reply);
      },
      requestOptions());
  flagOf(op) = true;
}

// Turns a public callback type into the function type sendStatic expects. The wrapper is never
// empty itself, so a missing callback has to be caught inside it.
template <class Reply, class Callback>
std::function<void(const Reply&)> forward(Callback callback) {
  return [callback = std::move(callback)](const Reply& r) {
    if (callback) callback(r);
  };
}

// Copies the signed-in player's state into the preferences. login does this before its callback,
// so the callback can already read the new values there.
void storeSignIn(const LoginResponseData& data) {
  UserPrefs::Token.set(data.token.token);
  UserPrefs::Money.set(data.totalMoney);
  UserPrefs::BeforeExp.set(data.before_exp);
  UserPrefs::CurrentExp.set(data.current_exp);
  UserPrefs::TotalExp.set(data.total_exp);
  UserPrefs::Level.set(data.level);
  UserPrefs::UserId.set(data.user_id);
  UserPrefs::Rank.set(data.rank);
  UserPrefs::RankGlobal.set(data.rank_global);
  UserPrefs::MessagesCount.set(data.messages_count);
}

// A host override must be a bare host name or address; anything that could change the path or
// the authority of the address is refused.
bool plausibleHost(std::string_view host) {
  // Letters, digits and . - : [ ] _ pass, so a bracketed IPv6 literal is accepted, while a slash,
  // an @ or a space refuses the whole text. An empty host is refused too.
  if (host.empty()) return false;
  for (char c : host) {
    // isalnum is undefined for negative values, and a plain char may be negative for bytes above
    // 127; hence the cast.
    const auto u = static_cast<unsigned char>(c);
    if (!(std::isalnum(u) || c == '.' || c == '-' || c == ':' || c == '[' || c == ']' || c == '_')) return false;
  }
  return true;
}

}  // namespace

// ---- set-up -------------------------------------------------------------------------------

std::string Api::defaultApiUrl() {
  // The built-in host and port apply unless an environment variable replaces them. Each is checked
  // separately, so a bad port does not discard a good host.
  std::string host = orvanta::build::kServerHost;
  std::string port = std::to_string(orvanta::build::kServerPort);
  if (const char* envHost = std::getenv("ORVANTA_SERVER_HOST"); envHost && *envHost) {
    if (plausibleHost(envHost))
      host = envHost;
    else
      rt::logError(std::string("ORVANTA_SERVER_HOST is not a host name, ignored: ") + envHost);
  }
  if (const char* envPort = std::getenv("ORVANTA_SERVER_PORT"); envPort && *envPort) {
    // Text that is not a number and values outside 1 to 65535 are logged and leave the built-in
    // port: both "0" and "70000" are ignored, "8080" is taken.
    auto p = textnum::parseInt32(envPort);
    if (p && *p > 0 && *p <= 65535)
      port = std::to_string(*p);
    else
      rt::logError(std::string("ORVANTA_SERVER_PORT is not a port number, ignored: ") + envPort);
  }
  // The trailing slash is needed, because getApiUrl appends the method path without a separator.
  return "http://" + host + ":" + port + "/api/";
}

void Api::configure(ApiServices s) {
  // Replaces the whole set of services, so fields left out by the caller fall back to their
  // defaults. The address is worked out again, which picks up changed environment variables.
  services() = std::move(s);
  apiUrl = defaultApiUrl();
}

// Puts the static state back so that one test does not see another's flags, handlers or cached
// key. Flags held by an Api object are separate and are not reset here.
void Api::resetForTests() {
  services() = ApiServices{};
  apiUrl.clear();
  for (std::size_t i = 0; i < static_cast<std::size_t>(Op::Count); ++i) {
    flagOf(static_cast<Op>(i)) = false;
    gSerials[i] = 0;
  }
  wasLevelShown = false;
  passwordSha256.clear();
  minExecutionTime = 0.4f;
  AlertDialogHook.clear();
  SlotsDataHook.clear();
  SpinFailedHook.disconnectAll();
  AlertDialogRetryHook.clear();
}

Api::Api() : flags_(std::make_shared<InstanceFlags>()) {}

bool Api::loginClicked() const { return flags_->loginClicked; }
bool Api::getSlotsClicked() const { return flags_->getSlotsClicked; }

std::string Api::getApiUrl(std::string_view method) {
  // The address is worked out on first use when configure has not run or a reset has emptied it.
  if (apiUrl.empty()) apiUrl = defaultApiUrl();
  return apiUrl + std::string(method);
}

// ---- authorisation key --------------------------------------------------------------------

std::string Api::EncryptPassword(std::string_view password, std::string_view saltorusername) {
  // The salt goes in front of the password, and the order is part of the result. The SHA-256
  // digest is 32 bytes, which Base64 turns into 44 characters; this is a one-way hash, so the
  // password cannot be read back.
  std::string text(saltorusername);
  text += password;
  const auto digest = platform::sha256(text);
  return platform::base64Encode(std::span<const std::uint8_t>(digest.data(), digest.size()));
}

std::string Api::getApiKeyPassword() {
  // An empty key and one made only of white space both count as missing. The result is then kept,
  // so the device id must be in the services before the first call.
  const bool blank = passwordSha256.find_first_not_of(" \t\r\n") == std::string::npos;
  if (blank) {
    std::string password = orvanta::build::kAuthPrefix;
    password += services().device.uniqueId;
    password += orvanta::build::kAuthSuffix;
    passwordSha256 = EncryptPassword(password, orvanta::build::kAuthSalt);
  }
  return passwordSha256;
}

// ---- failure path -------------------------------------------------------------------------

void Api::ShowAlertDialog() {
  // With no handler the failure is only logged, so a screen without the dialog does not break the
  // failure path.
  if (AlertDialogHook.hasHandler())
    AlertDialogHook.emit();
  else
    rt::logError("Api: the error dialog is not available");
}

void Api::checkForInterent(bool isRequestError) {
  // Does not test the connection: the argument alone decides, and false makes the call do nothing.
  if (!isRequestError) return;
  // A spin still waiting for its reply loses it here (the reply is dropped when it comes).
  const bool spinLost = spinClicked;
  for (std::size_t i = 0; i < static_cast<std::size_t>(Op::Count); ++i) flagOf(static_cast<Op>(i)) = false;
  ShowAlertDialog();
  // Emitted after the flags are free, so a handler may already start a new spin.
  if (spinLost) SpinFailedHook.emit();
}

// ---- sign-in ------------------------------------------------------------------------------

void Api::login(OnLoginCallbackResponse callback, std::string phone_id, std::string fb_id, std::string fb_email,
                std::string fb_birthday) {
  // A second sign-in on the same object is ignored while the first is pending, and its callback is
  // not called.
  if (flags_->loginClicked) return;
  auto* http = httpOrLog("auth/usersignin");
  if (!http) return;
  const ApiDevice& device = services().device;
  LoginRequest request;
  request.phone_id = std::move(phone_id);
  request.fb_id = std::move(fb_id);
  request.fb_email = std::move(fb_email);
  request.fb_birthday = std::move(fb_birthday);
  request.serial_number = device.serialNumber;
  request.device_name = device.name;
  request.device_model = device.model;
  request.device_type = device.type;

  // The handler captures this copy and not the object itself, so the Api object may be destroyed
  // while the request is under way.
  auto flags = flags_;
  const std::uint64_t serial = ++flags->loginSerial;
  // A sign-in naming an fb_id carries the social network's proof of it, for this request only
  // (the HTTP client takes the headers when the request is posted).
  platform::SocialNetwork* social = services().social;
  // An empty fb_id means a sign-in by device alone, and then no proof is sent. Without a social
  // service the request goes out with the fb_id but without the header.
  const bool prove = !request.fb_id.empty() && social != nullptr;
  if (prove) http->defaultHeaders().set(kSocialTokenHeader, social->accessToken());
  http->post(
      getApiUrl("auth/usersignin"), toJson(request),
      [flags, serial, callback = std::move(callback)](const platform::HttpResponse& r) {
        LoginResponse reply;
        std::string parseError;
        const bool own = flags->loginSerial == serial;
        if (!r.ok || !fromJson(r.body, reply, &parseError)) {
          logFailure("auth/usersignin", r, parseError);
          if (own) flags->loginClicked = false;
          checkForInterent(true);
          return;
        }
        if (own) flags->loginClicked = false;
        // A reply that parses but reports no success ends quietly: the flag is free again, but
        // nothing is stored, no dialog appears and the callback is not called.
        if (reply.status != STATUS_SUCCESS) return;
        storeSignIn(reply.data);
        if (callback) callback(reply);
      },
      requestOptions());
  // Removed straight after posting, so that no other request through the shared client carries the
  // token.
  if (prove) http->defaultHeaders().erase(kSocialTokenHeader);
  flags->loginClicked = true;
}

// Tries to go straight to the lobby. An empty saved token ends it before anything is sent, and a
// failed request or an unsuccessful status has no log entry or dialog here, which leaves the
// player on the current screen. No busy flag guards it.
void Api::autoLogin(std::string_view savedToken) {
  if (savedToken.empty()) return;
  auto* http = httpOrLog("auth/usersignin");
  if (!http) return;
  platform::HttpOptions plain;
  plain.retries = 0;
  plain.debugLog = false;
  http->post(
      getApiUrl("auth/usersignin"), toJson(LoginRequest{}),
      [](const platform::HttpResponse& r) {
        LoginResponse reply;
        if (!r.ok || !fromJson(r.body, reply) || reply.status != STATUS_SUCCESS) return;
        UserPrefs::Money.set(reply.data.totalMoney);
        // The balance is stored before the scene change, so the lobby can read it while it is
        // built. Without a world, only the balance is updated.
        if (auto* world = services().world)
          world->scenes().loadScene("CasinoLobby", rt::LoadSceneMode::Single);
      },
      plain);
}

// ---- settings and slot list ---------------------------------------------------------------

void Api::onSettingsLoad(OnSettingsLoad callback) {
  // The headers are set ahead of the busy check, so they are refreshed even when a settings
  // request is already pending. They are not erased afterwards, so later requests through this
  // client carry them too; that is why this call belongs before those that need them.
  if (auto* http = services().http) {
    http->defaultHeaders().set("Token", services().device.uniqueId);
    http->defaultHeaders().set("Authorization", std::string(kAuthorizationScheme) + getApiKeyPassword());
  }
  if (settingsClicked) return;
  sendStatic<SettingsResponse>(Op::Settings, "auth/settings", "", forward<SettingsResponse>(std::move(callback)));
}

void Api::getSlots() {
  // Works like login, with a flag and serial of its own per object, but the list goes to
  // SlotsDataHook instead of a callback, so a screen must have attached its handler before the
  // reply comes.
  if (flags_->getSlotsClicked) return;
  auto* http = httpOrLog("slots/available");
  if (!http) return;
  auto flags = flags_;
  const std::uint64_t serial = ++flags->getSlotsSerial;
  http->post(
      getApiUrl("slots/available"), "",
      [flags, serial](const platform::HttpResponse& r) {
        SlotListResponse reply;
        std::string parseError;
        const bool own = flags->getSlotsSerial == serial;
        if (!r.ok || !fromJson(r.body, reply, &parseError)) {
          // The slot list alone does not show the error dialog.
          logFailure("slots/available", r, parseError);
          if (own) flags->getSlotsClicked = false;
          return;
        }
        if (own) flags->getSlotsClicked = false;
        if (reply.status != STATUS_SUCCESS) return;
        SlotsDataHook.emit(reply.data);
      },
      requestOptions(/*retries=*/0));
  flags->getSlotsClicked = true;
}

// ---- slot screen --------------------------------------------------------------------------

void Api::onEnterSlotLoadData(OnLoadSlotDataAfterApiResponse callback) {
  // User and slot are read from the preferences at the time of the call, so SlotId must already
  // name the chosen slot.
  if (enterSlotLoadDataClicked) return;
  LoadSlotDataRequest request{UserPrefs::UserId.get(), UserPrefs::SlotId.get()};
  sendStatic<LoadSlotDataResponse>(Op::EnterSlot, "slots/loadslotdata", toJson(request),
                                   forward<LoadSlotDataResponse>(std::move(callback)));
}

// The level data arrives in the same record type as a spin reply, so a change to SpinResponse
// affects this call as well.
void Api::onEnterLevelLoadData(OnLoadLevelDataAfterApiResponse callback) {
  if (enterLevelLoadDataClicked) return;
  LoadLevelDataRequest request{UserPrefs::UserId.get()};
  sendStatic<SpinResponse>(Op::EnterLevel, "slots/loadleveldata", toJson(request),
                           forward<SpinResponse>(std::move(callback)));
}

void Api::onSpin(std::int64_t win, std::int32_t lastFreeSpinsNumber, std::int64_t total_free_spins_money_won,
                 std::int32_t numberOfFreeSpinsLeft, std::string extras_data, std::string free_spins_extras_data,
                 OnSpinAfterApiRequestCallback callback, std::int32_t ticket_id) {
  // Reset even when the spin is then refused as busy, because it stands before the check.
  wasLevelShown = false;
  if (spinClicked) return;
  auto* http = httpOrLog("slots/spin");
  if (!http) return;

  SpinRequest request;
  request.user_id = UserPrefs::UserId.get();
  request.slot_id = UserPrefs::SlotId.get();
  // A ticket_id of 0 or less means a paid spin at the player's own bet. With ticket_id 7, for
  // example, the bet is the one of the selected ticket, which is stored as text and has to be
  // converted.
  request.bet = ticket_id <= 0 ? UserPrefs::Bet.get() : textnum::toInt64(UserPrefs::SelectedTicketBet.get());
  request.win = win;
  request.level = UserPrefs::Level.get();
  request.ticket_id = ticket_id;
  request.extras_data = std::move(extras_data);
  // Follows from the count alone: 3 spins left makes this a free spin, 0 does not.
  request.is_free_spin = numberOfFreeSpinsLeft > 0;
  request.number_of_free_spins_left = numberOfFreeSpinsLeft;
  request.free_spins_data = std::move(free_spins_extras_data);
  request.total_free_spins_money_won = total_free_spins_money_won;
  request.last_free_spins_number = lastFreeSpinsNumber;

  const std::uint64_t serial = ++serialOf(Op::Spin);
  // Every spin carries an id of its own, for this request only; the HTTP client sends a retry of
  // it with the same id, so a spin whose reply was lost is answered again and booked once.
  http->defaultHeaders().set(kRequestIdHeader, newRequestId());
  http->post(
      getApiUrl("slots/spin"), toJson(request),
      [serial, callback = std::move(callback)](const platform::HttpResponse& r) {
        SpinResponse reply;
        std::string parseError;
        if (!r.ok || !fromJson(r.body, reply, &parseError)) {
          logFailure("slots/spin", r, parseError);
          // Clearing its own flag first keeps checkForInterent from counting this spin as a lost
          // one; the emit below reports it instead.
          clearOwn(Op::Spin, serial);
          checkForInterent(true);
          SpinFailedHook.emit();
          return;
        }
        // Held back; delivered only if this spin is still the pending one by then.
        auto deliver = [serial, callback, reply = std::move(reply)] {
          // Two cases drop the reply: the flag was cleared by a failure in the meantime, or a
          // newer spin took over. If spin 8 failed that way and spin 9 is pending, the flag is set
          // again, and only the comparison of 8 with 9 keeps the old reply out.
          if (!spinClicked || serialOf(Op::Spin) != serial) return;
          if (callback) callback(reply);
          // Cleared after the callback, unlike in sendStatic, so a call to onSpin from inside the
          // callback is still refused as busy.
          spinClicked = false;
        };
        if (auto* world = services().world) {
          // The delay starts when the reply arrives, so it comes on top of the network time.
          // During it the spin still counts as pending and can still be lost to another request's
          // failure.
          world->tweens().delayedCall(minExecutionTime, std::move(deliver));
        } else {
          rt::logError("Api slots/spin: no world to hold the reply back, delivered at once");
          deliver();
        }
      },
      requestOptions());
  http->defaultHeaders().erase(kRequestIdHeader);
  spinClicked = true;
}

// ---- daily bonus --------------------------------------------------------------------------

void Api::loadBonusData(OnLoadBonusDataCallbackResponse callback, std::int32_t user_id) {
  // Takes the user id as an argument, where the neighbouring calls read it from the preferences.
  if (loadBonusDataClicked) return;
  LoadBonusDataRequest request{user_id};
  sendStatic<LoadBonusDataResponse>(Op::LoadBonus, "slots/loadbonusdata", toJson(request),
                                    [callback = std::move(callback)](const LoadBonusDataResponse& reply) {
                                      // An unsuccessful status leaves the stored bonus values
                                      // untouched and skips the callback. The busy flag is already
                                      // free at this point, so the call can be repeated.
                                      if (reply.status != STATUS_SUCCESS) return;
                                      UserPrefs::BonusCollect.set(reply.data.bonus_collect);
                                      UserPrefs::BonusCollectNext.set(reply.data.bonus_collect_next);
                                      UserPrefs::BonusTimesCollected.set(reply.data.bonus_times_collected);
                                      UserPrefs::ServerDate.set(reply.data.server_date);
                                      if (callback) callback(reply);
                                    });
}

void Api::onCollectBonus(OnCollectBonus callback) {
  wasLevelShown = false;
  if (collectBonusClicked) return;
  // The bonus and the chosen cards come from the preferences, so the bonus screen has to store
  // both before it calls this.
  CollectBonusRequest request{UserPrefs::UserId.get(), UserPrefs::BonusId.get(), UserPrefs::SelectedBonusCards.get()};
  sendStatic<CollectBonusResponse>(Op::CollectBonus, "slots/collectbonus", toJson(request),
                                   forward<CollectBonusResponse>(std::move(callback)));
}

void Api::onTakeFortuneWheelBonus(OnTakeBonus callback) {
  // Shares its flag and serial with onTakeBonus: while either request is pending, the other is
  // ignored.
  if (takeBonusClicked) return;
  TakeBonusRequest request{UserPrefs::UserId.get()};
  sendStatic<TakeBonusResponse>(Op::TakeBonus, "slots/takefortunewheelbonus", toJson(request),
                                forward<TakeBonusResponse>(std::move(callback)));
}

void Api::onTakeBonus(OnTakeBonus callback) {
  if (takeBonusClicked) return;
  TakeBonusRequest request{UserPrefs::UserId.get()};
  sendStatic<TakeBonusResponse>(Op::TakeBonus, "slots/takebonus", toJson(request),
                                forward<TakeBonusResponse>(std::move(callback)));
}

// ---- messages, tickets, shop --------------------------------------------------------------

void Api::getAvailableMessages(GetAvailableMessages callback) {
  // The callback receives unsuccessful replies as well, so it has to look at the status itself.
  // The same holds for the message, ticket and shop calls below.
  if (availableMessagesClicked) return;
  MessagesAvailableRequest request{UserPrefs::UserId.get()};
  sendStatic<MessagesAvailableResponse>(Op::Messages, "slots/getavailablemessages", toJson(request),
                                        forward<MessagesAvailableResponse>(std::move(callback)));
}

void Api::onCollectMessage(std::int32_t message_id, OnCollectMessage callback) {
  if (collectMessageClicked) return;
  MessagesCollectRequest request{UserPrefs::UserId.get(), message_id};
  sendStatic<MessagesCollectResponse>(Op::CollectMessage, "slots/collectmessage", toJson(request),
                                      forward<MessagesCollectResponse>(std::move(callback)));
}

void Api::getAvailableTickets(GetAvailableTickets callback) {
  if (availableTicketsClicked) return;
  TicketsAvailableRequest request{UserPrefs::UserId.get()};
  sendStatic<TicketsAvailableResponse>(Op::Tickets, "slots/getavailabletickets", toJson(request),
                                       forward<TicketsAvailableResponse>(std::move(callback)));
}

void Api::getShopItems(GetShopAvailableItems callback) {
  if (shopItemsClicked) return;
  ShopAvailableRequest request{UserPrefs::UserId.get()};
  sendStatic<ShopAvailableResponse>(Op::Shop, "slots/getshopitems", toJson(request),
                                    forward<ShopAvailableResponse>(std::move(callback)));
}

void Api::insertShopReward(std::int32_t shop_id, GetShopInsertReward callback) {
  if (insertShopRewardClicked) return;
  ShopInsertRewardRequest request{UserPrefs::UserId.get(), shop_id};
  sendStatic<ShopInsertRewardResponse>(Op::InsertShop, "slots/insertshopitems", toJson(request),
                                       forward<ShopInsertRewardResponse>(std::move(callback)));
}

void Api::onUseTicket(std::int32_t ticket_id, OnUseTicket callback) {
  // One flag covers all tickets, so a second ticket cannot be used until the reply for the first
  // is in.
  if (useTicketClicked) return;
  TicketsUseRequest request{UserPrefs::UserId.get(), ticket_id};
  sendStatic<TicketsUseResponse>(Op::UseTicket, "slots/useticket", toJson(request),
                                 forward<TicketsUseResponse>(std::move(callback)));
}

// Calls back on each outcome, with a default-constructed reply on failure, so a caller waiting to
// start an ad is not left hanging. There is no busy flag, so repeated calls each send a request.
void Api::startAdView(std::int32_t shop_id, OnAdViewStart callback) {
  auto* http = httpOrLog("ads/startview");
  if (!http) {
    if (callback) callback(AdViewStartResponse{});
    return;
  }
  AdViewStartRequest request{UserPrefs::UserId.get(), shop_id};
  http->post(
      getApiUrl("ads/startview"), toJson(request),
      [callback = std::move(callback)](const platform::HttpResponse& r) {
        AdViewStartResponse reply;
        std::string parseError;
        if (!r.ok || !fromJson(r.body, reply, &parseError)) {
          logFailure("ads/startview", r, parseError);
          // The caller hears of the failure before the error dialog is raised.
          if (callback) callback(AdViewStartResponse{});
          checkForInterent(true);
          return;
        }
        if (callback) callback(reply);
      },
      requestOptions());
}
