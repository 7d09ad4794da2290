import { describe, expect, it } from "vitest";

import { cloudUnavailableReason } from "./cloudAvailability";

describe("cloudUnavailableReason", () => {
  it.each([
    [{ token: "t", authenticated: true, gatewayOnline: true }, null],
    [{ token: "t", authenticated: true, gatewayOnline: false }, "models.cloudOffline"],
    [{ token: null, authenticated: false, gatewayOnline: true }, "models.cloudSignedOut"],
    [{ token: null, authenticated: false, gatewayOnline: false }, "models.cloudSignedOut"],
    [{ token: "t", authenticated: false, gatewayOnline: true }, "models.cloudSignedOut"],
  ] as const)("%o gives %s", (inputs, reason) => {
    expect(cloudUnavailableReason(inputs)).toBe(reason);
  });
});
