import { render } from 'preact';
import './styles/app.css';
import { App } from './ui/App.tsx';

// Mounted once, for the life of the page.
render(<App />, document.getElementById('root')!);
