/*
 * Serves sign-in against a ServiceState. The provider page checks the PKCE challenge and pet kind,
 * picks or creates a user, issues a one-time code and redirects to the app's callback with it.
 * exchange redeems that code with its verifier for tokens. refresh renews tokens through the token
 * registry, and logout ends the session named by the bearer token. install registers all four as
 * public routes, so none of them needs a signed-in user.
 */
#include "AuthRoutes.h"

#include "InputReader.h"
#include "Router.h"
#include "ServiceState.h"
#include "WireFormat.h"

#include <QUrl>
#include <QUrlQuery>

namespace kerplin::testservice {

namespace {
ApiReply signInPage(ServiceState& state, const ApiRequest& request)
{
    const QString provider = request.params.value(QStringLiteral("provider"));
    // Only these two providers exist; any other {provider} answers 404 before the query is looked
    // at.
    if (provider != QLatin1String("google") && provider != QLatin1String("github"))
        return ApiReply::notFound();
    const QString challenge = request.queryItem(QStringLiteral("challenge"));
    const QString petKind = request.queryItem(QStringLiteral("petKind"));
    QJsonArray errors;
    // Both fields are checked before answering, so one 400 lists every bad field at once.
    if (!SignInCodes::isWellFormedChallenge(challenge))
        errors.append(
            InputReader::fieldError(QStringLiteral("challenge"), QStringLiteral("not an S256 challenge")));
    if (!wire::isPetKind(petKind))
        errors.append(InputReader::fieldError(QStringLiteral("petKind"), QStringLiteral("unknown pet kind")));
    if (!errors.isEmpty())
        return ApiReply::invalidInput(errors);

    const auto chosen = state.signInUser();
    // The user chosen through the sign-in-user control is used while it still exists. Otherwise a
    // new user is made with the requested pet kind, no nickname and UTC, so each sign-in with
    // nobody chosen creates a fresh account.
    const qint64 userId = chosen && state.user(*chosen)
        ? *chosen
        : state.addUser(ServiceState::NewUser {std::nullopt, petKind, QStringLiteral("UTC")}).id;
    QUrlQuery query;
    // The code is tied to the user, the challenge and the service clock, so exchange must present
    // the matching verifier.
    query.addQueryItem(QStringLiteral("code"), state.signInCodes().issue(userId, challenge, state.now()));
    QUrl callback(QStringLiteral("kerplin://auth/callback"));
    callback.setQuery(query);
    // FullyEncoded percent-encodes the code within the callback's query.
    return ApiReply::redirect(callback.toString(QUrl::FullyEncoded));
}

ApiReply exchange(ServiceState& state, const ApiRequest& request)
{
    InputReader input(request.body);
    const QString code = input.requiredString(QStringLiteral("code"));
    const QString verifier = input.requiredString(QStringLiteral("codeVerifier"));
    input.optionalString(QStringLiteral("deviceName"));
    // The verifier's shape is checked only when reading succeeded, so a request missing a field
    // gets just that field's error.
    if (input.ok() && !SignInCodes::isWellFormedVerifier(verifier))
        input.fail(QStringLiteral("codeVerifier"), QStringLiteral("not a PKCE verifier"));
    if (!input.ok())
        return input.failure();
    const auto redemption = state.signInCodes().redeem(code, verifier, state.now());
    // A code that was not granted and a code whose user has since gone both answer the same 400
    // INVALID_GRANT.
    if (redemption.outcome != SignInCodes::Outcome::Granted || !state.user(redemption.userId))
        return ApiReply::error(
            400, QStringLiteral("INVALID_GRANT"), QStringLiteral("로그인하지 못했어요. 다시 시도해 주세요"));
    return ApiReply::json(wire::tokenRecord(state.issueTokens(redemption.userId)));
}

ApiReply refresh(ServiceState& state, const ApiRequest& request)
{
    InputReader input(request.body);
    const QString token = input.requiredString(QStringLiteral("refreshToken"));
    if (!input.ok())
        return input.failure();
    IssuedTokens renewed;
    // Renewed answers new tokens. Rotated, an already replaced refresh token, gets its own 401
    // code. Unknown falls through to INVALID_REFRESH_TOKEN.
    switch (state.tokens().refresh(token, state.now(), state.accessTokenLifetime(), renewed)) {
    case TokenRegistry::RefreshResult::Renewed:
        return ApiReply::json(wire::tokenRecord(renewed));
    case TokenRegistry::RefreshResult::Rotated:
        return ApiReply::error(
            401, QStringLiteral("REFRESH_TOKEN_ROTATED"), QStringLiteral("다시 로그인해 주세요"));
    case TokenRegistry::RefreshResult::Unknown:
        break;
    }
    return ApiReply::error(
        401, QStringLiteral("INVALID_REFRESH_TOKEN"), QStringLiteral("다시 로그인해 주세요"));
}

ApiReply logout(ServiceState& state, const ApiRequest& request)
{
    // The session is found by the bearer token even when that access token has expired; only a
    // token the registry cannot end answers 401.
    if (!state.tokens().endSession(request.bearerToken()))
        return ApiReply::unauthorized();
    return ApiReply::noContent();
}
} // namespace

void AuthRoutes::install(Router& router, ServiceState& state)
{
    router.add("GET", "/api/v1/auth/oauth2/{provider}", Access::Public, state, signInPage);
    router.add("POST", "/api/v1/auth/token", Access::Public, state, exchange);
    router.add("POST", "/api/v1/auth/refresh", Access::Public, state, refresh);
    // Public: logging out works with an expired access token too.
    router.add("POST", "/api/v1/auth/logout", Access::Public, state, logout);
}

} // namespace kerplin::testservice
