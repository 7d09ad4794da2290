// HTML pages of the web-site double: the desktop sign-in form and the plain
// pages that the studio opens in a browser. Every interpolated value is escaped.

export function escapeHtml(value) {
  return String(value)
    .replaceAll("&", "&amp;")
    .replaceAll("<", "&lt;")
    .replaceAll(">", "&gt;")
    .replaceAll('"', "&quot;")
    .replaceAll("'", "&#39;");
}

function page(title, body) {
  return `<!doctype html>
<html lang="ru">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>${escapeHtml(title)}</title>
<style>
  body { margin: 0; min-height: 100vh; display: grid; place-items: center; background: #141413; color: #ece8df; font: 15px/1.5 system-ui, sans-serif; }
  main { width: min(380px, calc(100vw - 32px)); background: #1c1b19; border-radius: 14px; padding: 28px; }
  h1 { font-size: 20px; margin: 0 0 12px; }
  label { display: block; margin: 12px 0 4px; color: #a7a096; }
  input { box-sizing: border-box; width: 100%; padding: 9px 10px; border-radius: 8px; border: 1px solid #3a3834; background: #141413; color: inherit; }
  button { margin-top: 18px; width: 100%; padding: 10px; border: 0; border-radius: 8px; background: #e85d3f; color: #fff; font-weight: 600; cursor: pointer; }
  .error { color: #ff8a70; margin: 8px 0 0; }
  .note { color: #a7a096; font-size: 13px; }
</style>
</head>
<body><main>${body}</main></body>
</html>`;
}

function hidden(name, value) {
  return `<input type="hidden" name="${escapeHtml(name)}" value="${escapeHtml(value)}">`;
}

/**
 * The sign-in or registration form. `action` is where it posts; `carry` holds
 * the hidden fields that travel with it (the desktop parameters).
 */
export function signInPage({
  mode,
  action,
  carry = {},
  error = "",
  email = "",
  name = "",
  device = "",
}) {
  const register = mode === "register";
  const title = register ? "Регистрация в Zelvorant" : "Вход в Zelvorant";
  const fields = Object.entries(carry)
    .map(([key, value]) => hidden(key, value))
    .join("");
  return page(
    title,
    `<h1>${escapeHtml(title)}</h1>
${device ? `<p class="note">Устройство: ${escapeHtml(device)}</p>` : ""}
<form method="post" action="${escapeHtml(action)}">
${fields}
${register ? `<label for="name">Имя</label><input id="name" name="name" required value="${escapeHtml(name)}">` : ""}
<label for="email">Email</label><input id="email" name="email" type="email" required value="${escapeHtml(email)}">
<label for="password">Пароль</label><input id="password" name="password" type="password" required>
${error ? `<p class="error" role="alert">${escapeHtml(error)}</p>` : ""}
<button type="submit">${register ? "Создать аккаунт" : "Войти"}</button>
</form>`,
  );
}

export function messagePage(title, text) {
  return page(title, `<h1>${escapeHtml(title)}</h1><p>${escapeHtml(text)}</p>`);
}

export function homePage(gatewayUrl) {
  return page(
    "Zelvorant — development site",
    `<h1>Zelvorant</h1>
<p>Development double of the web site and the gateway.</p>
<p class="note">Gateway: ${escapeHtml(gatewayUrl)}</p>
<p><a href="/login" style="color:#e85d3f">Войти</a> · <a href="/register" style="color:#e85d3f">Регистрация</a></p>`,
  );
}
