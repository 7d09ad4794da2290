// Steps that several browser suites share: pointing the studio at a gateway
// double and signing in through the sign-in screen's direct form.

/** Stores the gateway address in the studio's preferences and boots the page again. */
export async function pointAtGateway(page, gatewayUrl) {
  await page.evaluate(async (url) => {
    await window.__ZELVORANT__.invoke("local_set_kv", { key: "gateway_url", value: url });
  }, gatewayUrl);
  await page.reload();
}

/** Signs in with e-mail and password on the sign-in screen's folded form. */
export async function signInByPassword(page, account) {
  await page.getByRole("button", { name: /Или войти по email/ }).click();
  await page.getByPlaceholder(/^you@/).fill(account.email);
  await page.getByPlaceholder("Пароль").fill(account.password);
  await page.getByRole("button", { name: "Войти", exact: true }).click();
}
