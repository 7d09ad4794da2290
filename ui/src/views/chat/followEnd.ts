/** How close to the end (in pixels) still counts as being at the end. */
export const AT_END_SLACK_PX = 48;

/** The measures of a scrolling element that decide whether it shows its end. */
export interface ScrollMetrics {
  scrollTop: number;
  scrollHeight: number;
  clientHeight: number;
}

/**
 * Whether a scrolling element shows its end, within a small slack.
 *
 * @example isAtEnd({ scrollTop: 560, scrollHeight: 1000, clientHeight: 400 }) // true
 */
export function isAtEnd({ scrollTop, scrollHeight, clientHeight }: ScrollMetrics): boolean {
  return scrollHeight - scrollTop - clientHeight <= AT_END_SLACK_PX;
}

/**
 * The rules of a conversation's scrolling: it follows its end while pinned
 * there; the user scrolling up unpins it at once; scrolling back to the end, or
 * an event that must show the newest content (a send, a finished reply, a
 * session or view switch), pins it again.
 */
export class FollowEnd {
  private pinned = true;
  private lastTop = 0;

  /** Whether growth of the content should keep the end in view. */
  get following(): boolean {
    return this.pinned;
  }

  /** The user moved up (wheel, touch, keys, scroll bar): stop following now. */
  userMovedUp(): void {
    this.pinned = false;
  }

  /**
   * A scroll happened, by the user or by us. At the end means following again;
   * moving up means the user went away. Content that grew between our scroll
   * and its event leaves the view short of the end without moving it up, so
   * that alone does not stop the following.
   */
  scrolled(metrics: ScrollMetrics): void {
    if (isAtEnd(metrics)) this.pinned = true;
    else if (metrics.scrollTop < this.lastTop - 1) this.pinned = false;
    this.lastTop = metrics.scrollTop;
  }

  /** The newest content must be shown: follow the end from now on. */
  showEnd(): void {
    this.pinned = true;
  }
}
