import { act, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";

import { Splash } from "./Splash";

afterEach(() => {
  vi.useRealTimers();
});

describe("splash screen", () => {
  it("moves its status line on fixed timers and fades out in 0.3 s", () => {
    vi.useFakeTimers();
    const { rerender } = render(<Splash visible />);
    const status = () => screen.getByTestId("splash-status");
    expect(screen.getByText("Zelvorant")).toBeInTheDocument();
    expect(status()).toHaveTextContent("Открываю локальную БД…");
    act(() => {
      vi.advanceTimersByTime(319);
    });
    expect(status()).toHaveTextContent("Открываю локальную БД…");
    act(() => {
      vi.advanceTimersByTime(1);
    });
    expect(status()).toHaveTextContent("Подключаю проекты…");
    act(() => {
      vi.advanceTimersByTime(320);
    });
    expect(status()).toHaveTextContent("Синхронизация моделей…");

    rerender(<Splash visible={false} />);
    expect(screen.getByTestId("splash")).toHaveClass("zv-splash--leaving");
    act(() => {
      vi.advanceTimersByTime(300);
    });
    expect(screen.queryByTestId("splash")).toBeNull();
  });
});
