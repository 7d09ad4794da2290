// @vitest-environment node
import { describe, expect, it } from "vitest";

import { FollowEnd, isAtEnd } from "./followEnd";

const at = (scrollTop: number) => ({ scrollTop, scrollHeight: 1000, clientHeight: 400 });

describe("isAtEnd", () => {
  it.each([
    // 600 is the end; 48 pixels short still count, 49 do not.
    { top: 600, atEnd: true },
    { top: 552, atEnd: true },
    { top: 551, atEnd: false },
    { top: 0, atEnd: false },
  ])("at scrollTop $top: $atEnd", ({ top, atEnd }) => {
    expect(isAtEnd(at(top))).toBe(atEnd);
  });
});

describe("FollowEnd", () => {
  it("follows from the start and while the content grows under it", () => {
    const follow = new FollowEnd();
    expect(follow.following).toBe(true);
    follow.scrolled(at(600));
    // The reply grew by 300 pixels before our scroll's event arrived: still following.
    follow.scrolled({ scrollTop: 600, scrollHeight: 1300, clientHeight: 400 });
    expect(follow.following).toBe(true);
  });

  it("stops as soon as the user moves up, and follows again at the end", () => {
    const follow = new FollowEnd();
    follow.scrolled(at(600));
    follow.userMovedUp();
    expect(follow.following).toBe(false);
    follow.scrolled(at(500));
    expect(follow.following).toBe(false);
    follow.scrolled(at(600));
    expect(follow.following).toBe(true);
  });

  it("stops when a scroll moves up without a wheel (the scroll bar)", () => {
    const follow = new FollowEnd();
    follow.scrolled(at(600));
    follow.scrolled(at(300));
    expect(follow.following).toBe(false);
    // Moving down short of the end does not follow yet.
    follow.scrolled(at(500));
    expect(follow.following).toBe(false);
  });

  it("follows again after an event that must show the end", () => {
    const follow = new FollowEnd();
    follow.userMovedUp();
    follow.showEnd();
    expect(follow.following).toBe(true);
  });
});
